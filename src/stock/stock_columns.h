#pragma once

#include "ui/query_model.h"

namespace lb {

// The grids of the stock window's tabs: captions, widths and footers, after "序号".
QList<GridColumn> stockListColumns();
QList<GridColumn> stockEntryColumns();
QList<GridColumn> documentColumns();
QList<GridColumn> movementColumns();

} // namespace lb
