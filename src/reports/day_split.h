#pragma once

#include "reports/report_queries.h"

#include <QDate>
#include <QList>

namespace lb {

// A time range as the daily summaries serve it: the whole days within it, read from a
// summary, and the parts of a first or last day that are not whole, read from the rows.
struct DaySplit {
    QDate firstDay, lastDay; // invalid when no day lies wholly within
    QList<TimeBounds> parts;
};

DaySplit splitIntoDays(const TimeBounds &bounds);

} // namespace lb
