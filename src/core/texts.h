#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace lb {

// Stored times: "2014-07-24 09:05:03", compared as text; the first ten characters are the day.
QString timeText(const QDateTime &time);
QString dayText(const QDate &day);

// "XS" + yyMMddhhmm + today's count of posted sales plus one, at least four digits.
QString saleNumberText(const QDateTime &now, qint64 postedToday);

} // namespace lb
