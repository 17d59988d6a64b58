#include "export/spreadsheet_export.h"

#include "core/action_error.h"
#include "ui/query_model.h"

namespace lb {

void ExportToSpreadsheet(const QString &, const QueryModel &)
{
    throw ActionError(QStringLiteral("导出尚未完成"));
}

} // namespace lb
