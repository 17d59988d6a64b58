#pragma once

#include "store/shift_figures.h"

namespace lb {

// Whole yuan and whole quantities of the handover: halves go to the even neighbour.
inline Decimal wholeFigure(const Decimal &value)
{
    return value.roundedHalfEven();
}

// Totals the operator's shift closing at handoverTime, from the running shift record;
// nullopt when there is no sale since the operator's last handover. Throws ActionError
// on a database error or a total beyond range.
std::optional<ShiftTotals> totalShift(const QString &operatorName, const QString &handoverTime);

// Stores the handover record in jbbb and starts the operator's next shift record, in one
// transaction. Throws ActionError on a database error.
void storeHandover(const ShiftTotals &totals);

} // namespace lb
