#pragma once

#include <QString>

namespace lb {

class QueryModel;

// Every "导出xls": asks for a file name (default `defaultName`), writes the result's
// columns and every record in its current order as a spreadsheet, and says how it went.
void ExportToSpreadsheet(const QString &defaultName, const QueryModel &result);

} // namespace lb
