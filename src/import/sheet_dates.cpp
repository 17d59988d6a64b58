#include "import/sheet_dates.h"

#include "core/texts.h"

#include <cmath>

namespace lb {
namespace {

constexpr qint64 kSecondsADay = 86400;
// The day after 9999-12-31 in the 1900 date system.
constexpr double kPastLastDay = 2958466;
// Excel's 1900-02-29, a day no calendar has.
constexpr qint64 kPhantomLeapDay = 60;
constexpr qint64 k1904Shift = 1462;

} // namespace

bool isDateFormatId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(const QString &code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                return false;
        } else if (c == u'[') {
            i = code.indexOf(u']', i + 1);
            if (i < 0)
                return false;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or only spaces its width
        } else if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's') {
            return true;
        }
    }
    return false;
}

QString sheetDateText(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kPastLastDay)
        return {};
    const qint64 seconds = std::llround(serial * kSecondsADay);
    const qint64 day = seconds / kSecondsADay + (date1904 ? k1904Shift : 0);
    const qint64 timeOfDay = seconds % kSecondsADay;
    if (day >= kPastLastDay)
        return {};
    // Before the phantom day the serials count from 1899-12-31, after it from a day earlier.
    const QString text = day == kPhantomLeapDay ? QStringLiteral("1900-02-29")
                                                : dayText(QDate(1899, 12, day < kPhantomLeapDay ? 31 : 30).addDays(day));
    if (timeOfDay == 0)
        return text;
    return text + QTime::fromMSecsSinceStartOfDay(int(timeOfDay * 1000)).toString(QStringLiteral(" HH:mm:ss"));
}

} // namespace lb
