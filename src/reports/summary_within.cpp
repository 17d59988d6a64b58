#include "reports/summary_within.h"

#include "core/texts.h"
#include "reports/day_split.h"
#include "store/summaries.h"

namespace lb {

BoundStatement summaryWithin(const QString &table, const TimeBounds &bounds)
{
    const Summary &summary = summaryNamed(table);
    const DaySplit days = splitIntoDays(bounds);
    // The summary's own rows come first even when no day is whole (then the day range
    // matches nothing): a compound takes its column names from its first select.
    BoundStatement statement{QStringLiteral("SELECT %1, n, %2 FROM %3 WHERE rq >= ? AND rq <= ?")
                                 .arg(summary.keys.join(QStringLiteral(", ")), summary.measures.join(QStringLiteral(", ")),
                                      table),
                             {days.firstDay.isValid() ? dayText(days.firstDay) : QString(),
                              days.lastDay.isValid() ? dayText(days.lastDay) : QString()}};
    for (const TimeBounds &part : days.parts) {
        statement.sql += QStringLiteral(" UNION ALL ") + summaryRows(summary, QStringLiteral("xsrq >= ? AND xsrq <= ?"));
        statement.values << timeText(part.from) << timeText(part.to);
    }
    return statement;
}

} // namespace lb
