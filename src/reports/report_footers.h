#pragma once

#include "reports/report_queries.h"

#include <QStringList>
#include <QVariantList>
#include <functional>

namespace lb {

// The daily summary (store/summaries) that holds a report's rows under its filters, and
// the conditions on its keys that stand for them.
struct SummaryFilter {
    QString table;
    QStringList conditions;
    QVariantList values;
};

// The report's statement over other bounds, with the same filters.
using ReportRows = std::function<ReportQuery(const TimeBounds &)>;

// Footers of a report over `bounds`: its whole days read from the summary, the part of
// a first or last day that is not whole from the report's own rows (on the time index),
// added exactly; a range within less than a whole day is read from the rows alone.
AggregatesReader summaryFooters(const TimeBounds &bounds, ReportRows rows, SummaryFilter summary);

} // namespace lb
