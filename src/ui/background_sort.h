#pragma once

#include "core/expected.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

namespace lb {

// Records [offset, offset + count) of a statement's result, and whether more follow.
struct ResultBlock {
    QList<QList<QVariant>> records; // each as its values in the result's field order
    bool more = false;
    QStringList fields; // the result's field names (a store statement's block)
};

// Reads up to `count` records (-1: all) from `offset` on of `sql` (run with `values`
// bound) on `db`. Around an ORDER BY this is SQLite's top-N sort: it keeps only offset + count + 1
// records while it reads the whole result. The store's text of the failure in its place.
Expected<ResultBlock, QString> readResultBlock(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                               qsizetype offset, qsizetype count);

} // namespace lb
