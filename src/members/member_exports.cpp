/*
 * Exports a member window's list inside runAction, reading the day from Clock at the moment of the
 * call.
 */
#include "members/member_exports.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/texts.h"
#include "export/spreadsheet_export.h"

namespace lb {

void exportMemberWindowList(const QString &prefix, const QueryModel &list)
{
    runAction([&] { ExportToSpreadsheet(prefix + dayText(Clock::now().date()), list); });
}

} // namespace lb
