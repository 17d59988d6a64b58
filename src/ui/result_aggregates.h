#pragma once

#include "core/decimal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QSqlDatabase;

namespace lb {

// The count of a result's records and the sums of some of its fields.
struct ResultAggregates {
    qint64 count = 0;
    QList<Decimal> sums; // in the order of the fields asked for
};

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
using AggregatesReader = std::function<std::optional<ResultAggregates>(const QSqlDatabase &db,
                                                                       const QStringList &sumFields, QString *error)>;
// The reader of runAggregates over the statement itself.
AggregatesReader statementAggregates(const QString &sql, const QVariantList &values);

// True while `db` (SQLite) is inside an open transaction: its uncommitted rows are
// visible to it alone.
bool insideTransaction(const QSqlDatabase &db);

// A count and sums computed on a read-only connection of their own in a pool thread,
// so that the sums of a year's rows never hold up the first rows of the grid.
class BackgroundAggregates {
public:
    using Done = std::function<void(std::optional<ResultAggregates>)>;

    // Starts the computation over the store file `databasePath`; `done` runs on
    // `receiver`'s thread unless cancelled first (or `receiver` is gone).
    static std::shared_ptr<BackgroundAggregates> start(const QString &databasePath, AggregatesReader read,
                                                       const QStringList &sumFields, QObject *receiver, Done done);
    // Stops the statement at its next step and drops the result. Safe from any thread.
    void cancel();

private:
    void run(const QString &databasePath, const AggregatesReader &read, const QStringList &sumFields,
             QObject *receiver, const Done &done);

    std::mutex mutex_;
    bool cancelled_ = false;
    std::atomic_bool stop_ = false;
};

} // namespace lb
