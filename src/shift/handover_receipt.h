#pragma once

#include "shift/shift_totals.h"

#include <QByteArray>

namespace lb {

// The handover receipt in GBK for a 32-column printer, ending with room for a signature.
QByteArray buildHandoverReceipt(const ShiftTotals &totals);

} // namespace lb
