#pragma once

#include "core/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QSqlDatabase;

namespace lb {

// The count of a result's records and the sums of some of its fields.
struct ResultAggregates {
    qint64 count = 0;
    QList<Decimal> sums; // in the order of the fields asked for
};

// A statement's text without what would stop it being used as a subquery.
QString subquery(const QString &sql);

// `SELECT COUNT(*), SUM(..) ... FROM (sql)`: the sums are exact sums in millionths
// (store/exact_sql), so that they add up exactly (SQLite's own SUM adds binary doubles).
QString aggregateQuery(const QString &sql, const QStringList &sumFields);
// Runs `aggregateSql`, a statement whose one row is a count and then `sumCount` exact sums
// (store/exact_sql), on `db` with `values` bound; nullopt (and `error` set) on failure, a
// sum beyond the range of millionths included.
std::optional<ResultAggregates> readAggregates(const QSqlDatabase &db, const QString &aggregateSql,
                                               const QVariantList &values, qsizetype sumCount, QString *error = nullptr);
// readAggregates over aggregateQuery(sql, sumFields).
std::optional<ResultAggregates> runAggregates(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                              const QStringList &sumFields, QString *error = nullptr);

// Computes a result's count and the sums of `sumFields` on `db`; nullopt (and `error`
// set) on failure. A list's footers may come from elsewhere than its own rows this way
// (the reports read the daily summaries).
using AggregatesReader =
    std::function<std::optional<ResultAggregates>(const QSqlDatabase &db, const QStringList &sumFields, QString *error)>;
// The reader of runAggregates over the statement itself.
AggregatesReader statementAggregates(const QString &sql, const QVariantList &values);

// True while `db` (SQLite) is inside an open transaction: its uncommitted rows are
// visible to it alone.
bool insideTransaction(const QSqlDatabase &db);

} // namespace lb
