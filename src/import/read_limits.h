#pragma once

#include <QString>

namespace lb {

// What a table file may hold before it is taken for damage or an attack rather than a
// shop's list. Excel's own limits where it has them, the rest well above a shop's needs.
constexpr int kMostColumns = 16384;                   // Excel's last column, XFD
constexpr int kLongestCell = 32767;                   // characters in one cell, Excel's limit
constexpr qint64 kMostRows = 5000000;                 // rows of one file, blank rows counted
constexpr int kDeepestXml = 64;                       // nesting of a sheet's XML; Excel writes under ten
constexpr qint64 kLongestXmlToken = 4 << 20;          // bytes the XML reader may take for one token
constexpr qint64 kLargestSheetPart = qint64(4) << 30; // the sheet's XML, uncompressed
constexpr qint64 kLargestOtherPart = 256 << 20;       // shared strings, styles, the workbook

QString tooManyColumns(qint64 line);
QString cellTooLong(qint64 line); // line 0: a cell not yet in a row (a shared string)
QString tooManyRows();

} // namespace lb
