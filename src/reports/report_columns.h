#pragma once

#include "ui/query_model.h"

namespace lb {

// The grids of the three report tabs: captions, widths and footers, after "序号".
// With the shop's other payment methods in use, the journal and the shift reports show
// "其他支付" last, what each took in its tooltip.
QList<GridColumn> salesJournalColumns(bool otherPayments = false);
QList<GridColumn> productSalesColumns();
QList<GridColumn> shiftReportColumns(bool otherPayments = false);
// A report's columns over the whole shop: "收银台" (the till's number) first.
QList<GridColumn> wholeShopColumns(QList<GridColumn> columns);

} // namespace lb
