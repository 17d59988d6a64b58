#pragma once

namespace lb {

// "交班打印": totals the current operator's shift, stores it in jbbb and prints the
// handover receipt; "您还没有收银记录！" when there is no sale in the shift. Throws
// ActionError on a database error (nothing is stored then).
void runShiftHandover();

} // namespace lb
