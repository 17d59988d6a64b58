/*
 * Fills the summary tables from the detail rows, and compares the stored ones with a fresh
 * rebuild. Summaries of the same source are gathered into one Grain, so that each source is read
 * once: a step of rows goes into temp.summary_step, and each summary is added up from there.
 * Inside, a database failure travels as Failed; the public functions turn it into a returned
 * error, an ActionError or a cautious answer. No transaction is begun here, so whether the
 * emptying and refilling land together is up to the caller.
 */
#include "store/summary_build.h"

#include "core/action_error.h"
#include "store/bound_query.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "store/summaries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <exception>

namespace lb {
namespace {

// Rows read per statement: a step keeps the progress moving and its grouping small.
constexpr qint64 kStepRows = 250000;
// The temp schema keeps the tables of the check out of the store file. An empty prefix makes
// fillSummaries write to the real summaries.
const QString kCheckPrefix = QStringLiteral("temp.check_");

struct Failed : std::exception {
    explicit Failed(QSqlError error) : error(std::move(error)) {}
    const char *what() const noexcept override { return "lbpos summary build failed"; }

    QSqlError error;
};

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!runBound(query, sql, values))
        throw Failed{query.lastError()};
    return query;
}

qint64 lastRowid(const QSqlDatabase &db, const QString &table)
{
    // COALESCE makes an empty table give 0, so the step loop does not run at all. With gaps left
    // by deleted rows this is more than the number of rows, which only makes the progress figures
    // coarser.
    QSqlQuery query = exec(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(table));
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Every key and measure of one source's summaries. A step of its rows is read once into a
// temporary table, each row with its key values and its measures in millionths (as the
// exact sums take them, NULL as 0); each summary then adds up those whole numbers by its
// keys, which gives the same sums as grouping the rows themselves.
struct Grain {
    QString source;
    QString holds;
    QStringList keys, keyValues, measures, measureValues;
    QList<const Summary *> summaries;
};

// Merges the summaries source by source, taking each key and measure name once. For lsxssp,
// line_days brings rq, line_days_operator adds czy, and line_months_product adds yf and
// rank_bound. Only the first value seen for a name is kept, and `holds` comes from the first
// summary, so summaries of one source must agree on both.
QList<Grain> grains(const SummaryList &which)
{
    QList<Grain> all;
    for (const Summary *each : which) {
        const Summary &summary = *each;
        auto grain = std::find_if(all.begin(), all.end(), [&](const Grain &g) { return g.source == summary.source; });
        if (grain == all.end())
            grain = all.insert(all.end(), Grain{summary.source, summary.holds, {}, {}, {}, {}, {}});
        for (qsizetype k = 0; k < summary.keys.size(); ++k) {
            if (!grain->keys.contains(summary.keys[k])) {
                grain->keys << summary.keys[k];
                grain->keyValues << summary.keyValues[k];
            }
        }
        for (qsizetype m = 0; m < summary.measures.size(); ++m) {
            if (!grain->measures.contains(summary.measures[m])) {
                grain->measures << summary.measures[m];
                grain->measureValues << summary.measureValues[m];
            }
        }
        grain->summaries << &summary;
    }
    return all;
}

// The values stand in the order of the columns fillSummaries creates: keys, n, measures. Each
// detail row enters with n = 1. The range leaves out its lower end and includes its upper one, so
// neighbouring steps share no row.
QString stepRows(const Grain &grain)
{
    QStringList values = grain.keyValues;
    values << QStringLiteral("1");
    for (const QString &value : grain.measureValues)
        values << QStringLiteral("COALESCE(%1, 0)").arg(exactMillionths(value));
    return QStringLiteral("INSERT INTO temp.summary_step SELECT %1 FROM %2 WHERE (%3) AND rowid > ? AND rowid <= ?")
        .arg(values.join(QStringLiteral(", ")), grain.source, grain.holds);
}

// The rows of a step added to one summary.
QString rollUp(const Summary &summary, const QString &tableName)
{
    // The key test is made here, per summary, and not when the step is read: a line without lbid
    // still counts in line_days but not in line_days_category. The upsert adds to rows already
    // there, so a day split over two steps with 3 and 2 rows ends with n = 5.
    QStringList values = summary.keys;
    values << QStringLiteral("SUM(n)");
    for (const QString &measure : summary.measures)
        values << QStringLiteral("SUM(%1)").arg(measure);
    return summaryUpsert(summary, tableName,
                         QStringLiteral("SELECT %1 FROM temp.summary_step WHERE %2 GROUP BY %3")
                             .arg(values.join(QStringLiteral(", ")), summaryKeysPresent(summary.keys),
                                  summary.keys.join(QStringLiteral(", "))));
}

SummaryList allSummaries()
{
    SummaryList all;
    for (const Summary &summary : summaries())
        all << &summary;
    return all;
}

bool hasTable(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    return query.next() && query.value(0).toInt() > 0;
}

// Adds every detail row to the summaries named `prefix` + their table, a step of rows at a time.
void fillSummaries(const QSqlDatabase &db, const SummaryList &which, const QString &prefix, const StoreProgress &progress,
                   qint64 done, qint64 total)
{
    for (const Grain &grain : grains(which)) {
        exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.summary_step"));
        exec(db, QStringLiteral("CREATE TABLE temp.summary_step (%1, n, %2)")
                     .arg(grain.keys.join(QStringLiteral(", ")), grain.measures.join(QStringLiteral(", "))));
        const QString read = stepRows(grain);
        const qint64 last = lastRowid(db, grain.source);
        // With a last rowid of 600000 the steps start at 0, 250000 and 500000, and `done` grows by
        // 250000, 250000 and 100000, so it ends exactly at this source's share of the total.
        for (qint64 from = 0; from < last; from += kStepRows) {
            // Emptied before each step; rows left from the one before would be added to the
            // summaries twice.
            exec(db, QStringLiteral("DELETE FROM temp.summary_step"));
            exec(db, read, {from, from + kStepRows});
            for (const Summary *summary : grain.summaries)
                exec(db, rollUp(*summary, prefix + summary->table));
            done += std::min(kStepRows, last - from);
            if (progress)
                progress(done, total);
        }
        exec(db, QStringLiteral("DROP TABLE temp.summary_step"));
    }
}

QString rowText(const QSqlQuery &query)
{
    QStringList values;
    // Columns 0 and 1 are the table name and the side, "stored" or "rebuilt"; the summary's own
    // columns start at 2.
    for (int i = 2; i < query.record().count(); ++i)
        values << query.value(i).toString();
    return query.value(0).toString() + u' ' + query.value(1).toString() + QStringLiteral(": ") + values.join(u'|');
}

} // namespace

bool summariesBuilt(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // A missing marker table makes the query fail, which counts as not built.
    return query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(summariesMarkerTable())) && query.next()
           && query.value(0).toLongLong() > 0;
}

SummaryList summariesToBuild(const QSqlDatabase &db)
{
    // Without the marker no stored summary can be relied on, so all are built. With it, only
    // summaries whose table is absent are named, which spares the others a rebuild.
    if (!summariesBuilt(db))
        return allSummaries();
    SummaryList missing;
    try {
        for (const Summary &summary : summaries())
            if (!hasTable(db, summary.table))
                missing << &summary;
    } catch (const Failed &) {
        return allSummaries(); // the build itself reports the failure
    }
    return missing;
}

qint64 summaryBuildRows(const QSqlDatabase &db, const SummaryList &which)
{
    try {
        qint64 rows = 0;
        // Counts each source once however many summaries read it, from the same last rowid that
        // fillSummaries steps up to, so the result can serve as its share of `total`.
        for (const Grain &grain : grains(which))
            rows += lastRowid(db, grain.source);
        return rows;
    } catch (const Failed &) {
        return 0; // the build itself reports the failure
    }
}

QSqlError buildSummaries(const QSqlDatabase &db, const StoreProgress &progress, qint64 done, qint64 total)
{
    return buildSummaries(db, allSummaries(), progress, done, total);
}

QSqlError buildSummaries(const QSqlDatabase &db, const SummaryList &which, const StoreProgress &progress, qint64 done,
                         qint64 total)
{
    try {
        // The marker goes first and comes back last. If a build stops between the two and is not
        // rolled back, the marker stays away and summariesToBuild names every summary again.
        exec(db, QStringLiteral("DELETE FROM %1").arg(summariesMarkerTable()));
        // The fill adds to existing rows, so without this a repeated build would double the sums.
        for (const Summary *summary : which)
            exec(db, QStringLiteral("DELETE FROM %1").arg(summary->table));
        fillSummaries(db, which, QString(), progress, done, total);
        exec(db, QStringLiteral("INSERT INTO %1 (built) VALUES (1)").arg(summariesMarkerTable()));
        return {};
    } catch (const Failed &failed) {
        return failed.error;
    }
}

// Rebuilds every summary into a temporary table and lists the rows found on one side only; an
// empty list means that both agree. A row with the same keys but another sum appears twice, once
// as stored and once as rebuilt.
QStringList summaryDifferences(const QSqlDatabase &db)
{
    QStringList differences;
    try {
        for (const Summary &summary : summaries()) {
            exec(db, QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(kCheckPrefix, summary.table));
            exec(db, summaryTableStatement(summary, kCheckPrefix + summary.table));
        }
        fillSummaries(db, allSummaries(), kCheckPrefix, {}, 0, 0);
        for (const Summary &summary : summaries()) {
            const QString rebuilt = kCheckPrefix + summary.table;
            QSqlQuery rows =
                exec(db,
                     QStringLiteral("SELECT '%1', 'stored', * FROM (SELECT * FROM %1 EXCEPT SELECT * FROM %2)"
                                    " UNION ALL SELECT '%1', 'rebuilt', * FROM (SELECT * FROM %2 EXCEPT SELECT * FROM %1)")
                         .arg(summary.table, rebuilt));
            while (rows.next())
                differences << rowText(rows);
            // A failed step also ends the loop above; unchecked, it would pass for "no more
            // differences".
            if (rows.lastError().isValid())
                throw Failed{rows.lastError()};
            // Ends the read first, as SQLite refuses to drop a table while a statement is still
            // reading it.
            rows.finish();
            exec(db, QStringLiteral("DROP TABLE %1").arg(rebuilt));
        }
    } catch (const Failed &failed) {
        throw ActionError(Store::failureText(failed.error));
    }
    return differences;
}

} // namespace lb
