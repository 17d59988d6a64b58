/*
 * Computes a report's row count and sums from partial results, so that whole days need not be read
 * row by row. The returned reader splits the bounds when it runs, asks the report's own statement
 * for the leftover parts and the summary for the whole days, and adds the results. Every partial
 * result keeps its sums in the order of sumFields, which lets add pair them by position.
 */
#include "reports/report_footers.h"

#include "core/texts.h"
#include "reports/day_split.h"

namespace lb {
namespace {

std::optional<ResultAggregates> fromSummary(const QSqlDatabase &db, const SummaryFilter &summary, const DaySplit &days,
                                            const QStringList &sumFields, QString *error)
{
    // A summary row stands for n report rows, so n is summed instead of counting rows.
    QString sql = QStringLiteral("SELECT SUM(n)");
    for (const QString &field : sumFields)
        sql += QStringLiteral(", SUM(%1)").arg(field);
    sql += QStringLiteral(" FROM %1 WHERE rq >= ? AND rq <= ?").arg(summary.table);
    for (const QString &condition : summary.conditions)
        sql += QStringLiteral(" AND ") + condition;
    // The dates are bound first because their placeholders precede those of the conditions.
    return readAggregates(db, sql, QVariantList{dayText(days.firstDay), dayText(days.lastDay)} + summary.values,
                          sumFields.size(), error);
}

void add(ResultAggregates &total, const ResultAggregates &part)
{
    total.count += part.count;
    for (qsizetype i = 0; i < total.sums.size(); ++i)
        total.sums[i] += part.sums.value(i);
}

} // namespace

AggregatesReader summaryFooters(const TimeBounds &bounds, ReportRows rows, SummaryFilter summary)
{
    // Captures copies, since the reader runs after summaryFooters has returned.
    return [bounds, rows, summary](const QSqlDatabase &db, const QStringList &sumFields,
                                   QString *error) -> std::optional<ResultAggregates> {
        const DaySplit days = splitIntoDays(bounds);
        ResultAggregates total;
        // Sized beforehand because add loops over the total's list: left empty, it would drop
        // every sum.
        total.sums = QList<Decimal>(sumFields.size());
        for (const TimeBounds &part : days.parts) {
            const ReportQuery partRows = rows(part);
            const std::optional<ResultAggregates> sums = runAggregates(db, partRows.sql, partRows.values, sumFields, error);
            // One failed part fails the whole reader, so a partial total is never returned.
            if (!sums)
                return std::nullopt;
            add(total, *sums);
        }
        if (days.firstDay.isValid()) {
            const std::optional<ResultAggregates> sums = fromSummary(db, summary, days, sumFields, error);
            if (!sums)
                return std::nullopt;
            add(total, *sums);
        }
        return total;
    };
}

} // namespace lb
