#pragma once

#include <QString>

namespace lb {

enum class SpreadsheetFormat { Xls, Xlsx };

// The save dialog's choices, .xls first (the default).
QString exportFilters();
QString xlsxFilter();

struct ExportTarget {
    QString path;
    SpreadsheetFormat format = SpreadsheetFormat::Xls;
};

// The file an export writes, from the name typed and the filter left chosen: a name
// ending in ".xlsx" (any case), or any name under the .xlsx filter, is an .xlsx file
// (".xlsx" appended when missing); otherwise ".xls" is appended unless the name ends
// exactly in ".xls" (so "a.XLS" becomes "a.XLS.xls").
ExportTarget exportTarget(const QString &chosenName, const QString &selectedFilter);

// The name an export proposes: `prefix` (a caller's fixed text such as "商品信息")
// in the user's documents folder, followed by today's date as yyyy-MM-dd.
QString defaultExportName(const QString &prefix);

} // namespace lb
