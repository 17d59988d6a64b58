#pragma once

#include "ui/query_model.h"

namespace lb {

// The grids of the three report tabs: captions, widths and footers, after "序号".
QList<GridColumn> salesJournalColumns();
QList<GridColumn> productSalesColumns();
QList<GridColumn> shiftReportColumns();
// A report's columns over the whole shop: "收银台" (the till's number) first.
QList<GridColumn> wholeShopColumns(QList<GridColumn> columns);

} // namespace lb
