#pragma once

#include "store/shift_figures.h"

#include <QString>
#include <optional>

namespace lb {

// "交班打印": totals the current operator's shift, stores it in jbbb and prints the
// handover receipt; "您还没有收银记录！" when there is no sale in the shift. Throws
// ActionError on a database error (nothing is stored then). The totals handed over.
std::optional<ShiftTotals> runShiftHandover();
// What the till's status bar says once the shift is handed over: "已交班：N 笔，合计 … 元".
QString handoverSummary(const ShiftTotals &totals);

} // namespace lb
