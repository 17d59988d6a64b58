#pragma once

#include "export/export_target.h"
#include "export/spreadsheet_writing.h"

#include <QString>

namespace lb {

class QueryModel;

// Every "导出xls": the save dialog proposes `prefix` (a fixed text such as "商品信息";
// this routine, and only it, puts it in the user's documents folder and adds today's
// date as yyyy-MM-dd) with the filters .xls (default) and .xlsx; an existing file is
// replaced only after "该文件已经存在，要覆盖吗？" is answered Yes. The result's column
// names and every record in its current order are written to a temporary name and
// renamed into place, so a failure leaves any old file as it was and is told with its
// reason; "数据导出完毕！" comes only once the file is there. The clipboard then holds
// the transfer text (a tab after every value, CR LF after every line). A long export
// shows its progress (window-modal, with a cancel button) and keeps the windows painting:
// the file is written on a thread of its own (SpreadsheetWriting).
// The result's current record is left where it was.
void ExportToSpreadsheet(const QString &prefix, const QueryModel &result);

// Writes the whole result to `target` (temporary name, then rename) and returns the
// transfer text, or a null string past ClipboardLimit: the records are read on the
// calling thread and written on another. Throws ActionError with the reason, or
// ExportCancelled.
QString writeSpreadsheet(const ExportTarget &target, const QueryModel &result, const ExportProgress &progress = {});

} // namespace lb
