/*
 * Formats times, days and sale numbers as texts.
 */
#include "texts.h"

namespace lb {

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString saleNumberText(const QDateTime &now, qint64 postedToday)
{
    // The twelfth sale, at 09:05 on 2014-07-24, gives XS14072409050012; counts past 9999 widen the
    // text.
    return QStringLiteral("XS") + now.toString(QStringLiteral("yyMMddHHmm"))
           + QStringLiteral("%1").arg(postedToday + 1, 4, 10, QLatin1Char('0'));
}

} // namespace lb
