#include "store/summary_build.h"

#include "core/action_error.h"
#include "store/store.h"
#include "store/summaries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace lb {
namespace {

// Rows read per statement: a step keeps the progress moving and its grouping small.
constexpr qint64 kStepRows = 250000;
const QString kCheckPrefix = QStringLiteral("temp.check_");

struct Failed {
    QSqlError error;
};

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!ok || !query.exec())
        throw Failed{query.lastError()};
    return query;
}

qint64 lastRowid(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(table));
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Adds every detail row to the summaries named `prefix` + their table, a step of rows at a time.
void fillSummaries(const QSqlDatabase &db, const QString &prefix, const StoreProgress &progress, qint64 done,
                   qint64 total)
{
    for (const Summary &summary : summaries()) {
        const QString addition = summaryAddition(summary, prefix + summary.table, QStringLiteral("rowid > ? AND rowid <= ?"));
        const qint64 last = lastRowid(db, summary.source);
        for (qint64 from = 0; from < last; from += kStepRows) {
            exec(db, addition, {from, from + kStepRows});
            done += std::min(kStepRows, last - from);
            if (progress)
                progress(done, total);
        }
    }
}

QString rowText(const QSqlQuery &query)
{
    QStringList values;
    for (int i = 2; i < query.record().count(); ++i)
        values << query.value(i).toString();
    return query.value(0).toString() + u' ' + query.value(1).toString() + QStringLiteral(": ")
           + values.join(u'|');
}

} // namespace

bool summariesBuilt(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(summariesMarkerTable())) && query.next()
           && query.value(0).toLongLong() > 0;
}

qint64 summaryBuildRows(const QSqlDatabase &db)
{
    try {
        qint64 rows = 0;
        for (const Summary &summary : summaries())
            rows += lastRowid(db, summary.source);
        return rows;
    } catch (const Failed &) {
        return 0; // the build itself reports the failure
    }
}

QSqlError buildSummaries(const QSqlDatabase &db, const StoreProgress &progress, qint64 done, qint64 total)
{
    try {
        exec(db, QStringLiteral("DELETE FROM %1").arg(summariesMarkerTable()));
        for (const Summary &summary : summaries())
            exec(db, QStringLiteral("DELETE FROM %1").arg(summary.table));
        fillSummaries(db, QString(), progress, done, total);
        exec(db, QStringLiteral("INSERT INTO %1 (built) VALUES (1)").arg(summariesMarkerTable()));
        return {};
    } catch (const Failed &failed) {
        return failed.error;
    }
}

QStringList summaryDifferences(const QSqlDatabase &db)
{
    QStringList differences;
    try {
        for (const Summary &summary : summaries()) {
            exec(db, QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(kCheckPrefix, summary.table));
            exec(db, summaryTableStatement(summary, kCheckPrefix + summary.table));
        }
        fillSummaries(db, kCheckPrefix, {}, 0, 0);
        for (const Summary &summary : summaries()) {
            const QString rebuilt = kCheckPrefix + summary.table;
            QSqlQuery rows = exec(
                db, QStringLiteral("SELECT '%1', 'stored', * FROM (SELECT * FROM %1 EXCEPT SELECT * FROM %2)"
                                   " UNION ALL SELECT '%1', 'rebuilt', * FROM (SELECT * FROM %2 EXCEPT SELECT * FROM %1)")
                        .arg(summary.table, rebuilt));
            while (rows.next())
                differences << rowText(rows);
            if (rows.lastError().isValid())
                throw Failed{rows.lastError()};
            rows.finish();
            exec(db, QStringLiteral("DROP TABLE %1").arg(rebuilt));
        }
    } catch (const Failed &failed) {
        throw ActionError(Store::failureText(failed.error));
    }
    return differences;
}

} // namespace lb
