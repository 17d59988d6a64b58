#pragma once

// STAND-IN until the outbox branch is merged: the outbox tables exactly as the till's
// store will hold them, and entries written straight into them, so that the uploader is
// tested against what the postings will queue.

#include "core/decimal.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace lbtest {

// Creates outbox, its pending index and outbox_origin with an origin, on the store.
void createOutboxTables(const QString &origin = QStringLiteral("0123456789abcdef0123456789abcdef"));
void queueEntry(const QJsonObject &payload, const QString &made = QString());
qint64 pendingEntries();

struct SoldLine {
    QString product;
    QString quantity;
    QString amount;
};

// A sale entry as the sale posting writes it: the posxsd row, its lsxssp lines and their
// stock effects; with a member, the points earned and the stored value paid.
QJsonObject saleEntry(const QString &saleNumber, const QList<SoldLine> &lines, const QString &member = QString(),
                      const QString &points = QString(), const QString &storedValue = QStringLiteral("0"));

} // namespace lbtest
