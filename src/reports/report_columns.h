#pragma once

#include "ui/query_model.h"

namespace lb {

// The grids of the three report tabs: captions, widths and footers, after "序号".
QList<GridColumn> salesJournalColumns();
QList<GridColumn> productSalesColumns();
QList<GridColumn> shiftReportColumns();

} // namespace lb
