#pragma once

#include <QString>

namespace lb {

// Whether a spreadsheet number format shows its number as a date or time: the
// built-in formats Excel treats so (by id), and format codes with day, month, year,
// hour or second letters outside quoted text, brackets and escaped characters.
bool isDateFormatId(int id);
bool isDateFormatCode(const QString &code);

// A day serial of a date-formatted cell as the stored time texts write it:
// "yyyy-MM-dd" for a whole day, "yyyy-MM-dd HH:mm:ss" with a time (to the nearest
// second). Counted in the 1900 date system, where serial 60 is the 1900-02-29 Excel
// keeps, or from 1904 when the workbook says so. Empty for a serial no day has
// (negative, or past 9999).
QString sheetDateText(double serial, bool date1904);

} // namespace lb
