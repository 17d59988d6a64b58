#pragma once

#include "reports/report_queries.h"

#include <QString>
#include <QVariantList>

namespace lb {

// A statement and the values bound to its placeholders, in order.
struct BoundStatement {
    QString sql;
    QVariantList values;
};

// The rows of a sales summary (store/summaries: keys, n, measures) that stand for the
// detail rows within `bounds`: its rows of the whole days, and for the part of a first or
// last day that is not whole, the same rows made from the detail rows on the time index
// (day_split, as the report footers split a range). Rows of the same key may come twice
// (a whole day's and a part's are never of the same day, but other keys repeat): group
// over the result by the key wanted, adding n and the measures.
BoundStatement summaryWithin(const QString &table, const TimeBounds &bounds);

} // namespace lb
