#pragma once

#include "reports/report_queries.h"
#include "reports/summary_within.h"

#include <QSqlDatabase>
#include <QVariantList>
#include <optional>

namespace lb {

// The line summaries' rows (period, spid, n, sl, zhje, cbje; several per product, to be added up)
// of the products `codes` within `bounds`: whole months from the month summary, the
// other whole days from the daily one, the parts of the end days from the rows.
BoundStatement productRowsWithin(const TimeBounds &bounds, const QVariantList &codes);

// The products among which the best `count` by amount and by gross profit within
// `bounds` are found, read from a few of the month summary's rows: none when the
// shortcut does not hold (fewer products, sums not above zero or so small that the
// index leaves bounds out, too many that may rank), and then every product must be
// grouped.
//
// Why it holds: the `count`-th best amount A among some products (the best bounds of
// each month, added up exactly) is no more than that of all of them. A product of the
// best has an amount of at least A, and no month adds more to it than its `rank_bound`
// there; so over the k months the range touches, one month's bound is A / k or more.
// The same goes for the gross profit. Throws ActionError.
std::optional<QVariantList> productsThatMayRank(const QSqlDatabase &db, const TimeBounds &bounds, int count);

} // namespace lb
