#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace lb {

// The daily summaries: what the report footers and sales charts add up over a year, kept
// per day (and per operator, hour, category or product) by the postings, so that a
// year's totals are read from a few thousand rows instead of millions. Each summary row
// holds `n`, the count of its detail rows, and per measure the exact sum in millionths
// (store/exact_sql) of the detail column of the same name: the same value, row for row,
// that an exact sum over the detail rows adds.
//
// A detail row belongs to the day of its first ten characters when its time lies within
// that day ("YYYY-MM-DD 00:00:00" to "YYYY-MM-DD 23:59:59", as the reports and the cleanup
// compare times); rows without a key value (no operator, category or product) are left
// out of the summaries keyed by it, as no filter of that key can match them.
//
// One summary is kept per month instead (`line_months_product`, its month `yf` as
// "YYYY-MM" first): a year of a large shop's products in a twelfth of the daily rows, for
// the charts' ranking. Beside the sums it holds `rank_bound`, the sum over its rows of the
// most each row adds to the amount or to the gross profit (nothing when it takes away):
// no part of the month adds more to either, so that a ranking reads only the months
// where a product could rank (its index).
struct Summary {
    QString table;
    QString source;            // the detail table
    QStringList keys;          // key columns, the day `rq` (or the month `yf`) first
    QStringList keyValues;     // their values in a detail row
    QString holds;             // the detail rows it holds (those with all its keys)
    QStringList measures;      // exact sums; `n` comes first and is not listed
    QStringList measureValues; // their values in a detail row
    bool monthly = false;      // keyed by month rather than by day
    QStringList indexes;       // CREATE INDEX statements of the table
};

const QList<Summary> &summaries();
// The summary of that table name (one of summaries()).
const Summary &summaryNamed(const QString &table);

// CREATE TABLE statements of every summary (under its own name, or under `prefix` + name),
// with their indexes.
QString summaryTableStatement(const Summary &summary, const QString &tableName);
QStringList summaryTableStatements();

// The month summary of the sold lines per product (its `yf` key first).
const Summary &productMonths();
// Its index by month and bound holds the rows of a bound of 100 yuan or more (in
// millionths): a product's month of less never counts where the shortcut pays, and most
// of a posting's lines then leave the index as it is.
constexpr qint64 kRankIndexedFrom = 100 * 1000000LL;
// "YYYY-MM" of a month summary row of that day.
QString monthText(const QDate &day);

// Adds to `tableName` the detail rows of the summary's source that meet `rowCondition`
// (SQL over the source's columns, with placeholders): grouped by key, added to the rows
// already there.
QString summaryAddition(const Summary &summary, const QString &tableName, const QString &rowCondition);
// The same detail rows as the rows the summary would hold for them (keys, n, measures in
// the summary's order), without a table: what a part of a day adds to whole days read
// from the summary.
QString summaryRows(const Summary &summary, const QString &rowCondition);

// The rows of `select` (keys, n, measures in the summary's order) added to `tableName`.
QString summaryUpsert(const Summary &summary, const QString &tableName, const QString &select);
// "key IS NOT NULL AND ...": a summary leaves out the rows without a value of its keys.
QString summaryKeysPresent(const QStringList &keyValues);

// The marker table whose row says the summaries were built from the detail rows, and the row.
QString summariesMarkerTable();

} // namespace lb
