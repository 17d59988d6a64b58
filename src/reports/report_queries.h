#pragma once

#include "ui/result_aggregates.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

namespace lb {

// One report's statement and the values bound to its placeholders, in order, and how
// its footers are computed (empty: over the statement itself).
struct ReportQuery {
    QString sql;
    QVariantList values;
    AggregatesReader footers;
};

// The time range every report selects by: both ends included, compared as time texts.
struct TimeBounds {
    QDateTime from;
    QDateTime to;
};

// Sales journal: one row per posted sale, with its profit `lr`. An empty member text
// or operator adds no condition; the member text matches a card number or a name.
// Footers come from the daily summaries, but for one member's sales (few, on their index).
// With otherPayments, each sale also gives qtzf, what the shop's other methods took, and
// qtzfmx, each of them by name.
ReportQuery salesJournalQuery(const TimeBounds &bounds, const QString &member, const QString &operatorName,
                              bool otherPayments = false);

// The category filter of the product sales report: empty or "所有商品" filters
// nothing; anything else must be a whole number, or ActionError says so.
std::optional<int> categoryFilter(const QString &text);

// Product sales: one row per sold line, optionally of one product code, one operator
// and one category. Footers come from the daily summaries, but for one product's lines.
ReportQuery productSalesQuery(const TimeBounds &bounds, const QString &operatorName, const QString &productCode,
                              std::optional<int> category);

// Shift reports: every handover made within the bounds.
// With otherPayments, qtzf and qtzfmx as the journal's, from the handover's rows.
ReportQuery shiftReportQuery(const TimeBounds &bounds, bool otherPayments = false);

} // namespace lb
