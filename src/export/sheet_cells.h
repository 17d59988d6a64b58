#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lb {

// One value of a result as a spreadsheet cell: numbers stay numbers (at the 15
// significant digits the store gives), everything else is text exactly as shown,
// so codes keep their leading zeros and all their digits; a null or an empty
// text is an empty cell. `text` is the value as the transfer text shows it: numbers
// in plain number text, dates and times as stored time texts, empty for a null.
struct SheetCell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
};

SheetCell sheetCell(const QVariant &value);
// The header row: the column names as text cells.
QList<SheetCell> headerCells(const QStringList &names);

// Most rows one sheet holds under its header row, by file kind.
constexpr int XlsRecordsPerSheet = 65535;
constexpr int XlsxRecordsPerSheet = 1048575;

} // namespace lb
