#pragma once

#include "store/shift_figures.h"

#include <QSqlDatabase>

namespace lb {

// The operator's open shift summed from the detail rows (posxsd, lsxssp, czxf since
// the last jbbb row) on `db` (the store's connection, or an upgrade's of its own): what
// the running shift record is built from, and what it must always agree with. Grows
// with the shift; nullopt when there is no sale since the last handover. handoverTime
// is left empty. Throws ActionError on a database error or a sum beyond the range of
// millionths.
std::optional<ShiftTotals> shiftTotalsFromDetailRows(const QSqlDatabase &db, const QString &operatorName);

} // namespace lb
