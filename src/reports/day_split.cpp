/*
 * Cuts a time range at midnight into a run of whole days and at most one leftover part at each
 * end, without overlap.
 */
#include "reports/day_split.h"

#include "core/texts.h"

namespace lb {

DaySplit splitIntoDays(const TimeBounds &bounds)
{
    const QString from = timeText(bounds.from);
    const QString to = timeText(bounds.to);
    const QDate fromDay = bounds.from.date();
    const QDate toDay = bounds.to.date();
    // Skips the date and the space: mid(11) of a "yyyy-MM-dd hh:mm:ss" text is the time.
    const QDate first = from.mid(11) == QStringLiteral("00:00:00") ? fromDay : fromDay.addDays(1);
    const QDate last = to.mid(11) == QStringLiteral("23:59:59") ? toDay : toDay.addDays(-1);
    // From the 1st 10:00 to the 2nd 12:00, first is the 2nd and last the 1st: no whole day, so the
    // range stays uncut.
    if (from > to || first > last)
        return {{}, {}, {bounds}};
    DaySplit split{first, last, {}};
    if (first != fromDay)
        split.parts << TimeBounds{bounds.from, QDateTime(fromDay, QTime(23, 59, 59))};
    if (last != toDay)
        split.parts << TimeBounds{QDateTime(toDay, QTime(0, 0)), bounds.to};
    return split;
}

} // namespace lb
