/*
 * Adds one posted sale to the summary tables and to its operator's shift record, reading the
 * stored rows back instead of taking figures from the caller. The lines are grouped in memory and
 * written as one upsert a group, then the sale row is added to its own summaries. Measures travel
 * as integer millionths, so no sum picks up a rounding error. The prepared statements are shared
 * by all calls and reset after each use. The sale and its lines must be inserted before add is
 * called.
 */
#include "support/bare_books.h"

#include "store/exact_sql.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace lbbench {
namespace {

// A measure in whole millionths, by the store's own expression: the summaries then equal
// a rebuild from the rows.
std::string millionths(const char *expression)
{
    return lb::exactMillionths(QString::fromLatin1(expression)).toStdString();
}

// Compared as text: a time of 14:07:00 passes, while a bare date sorts before its own 00:00:00 and
// is left out. A row left out here enters no summary.
const std::string kWithinItsDay =
    " AND xsrq >= substr(xsrq, 1, 10) || ' 00:00:00' AND xsrq <= substr(xsrq, 1, 10) || ' 23:59:59'";

// addLines reads these columns by position, so a change of order must be made there too. Every row
// from the given rowid to the table's end is taken, so the sale's lines must be the newest.
std::string linesRead()
{
    return "SELECT substr(xsrq, 1, 10), czy, lbid, spid, sl >= 0, " + millionths("sl") + ", " + millionths("zhje") + ", "
           + millionths("sl * cbj") + ", substr(xsrq, 1, 7) FROM lsxssp WHERE rowid >= ?" + kWithinItsDay;
}

// Three keys, then the measures in the order of kSaleMeasures; the last expression is the one
// stored as lr.
std::string saleRead()
{
    std::string sql = "SELECT substr(xsrq, 1, 10), czy, substr(xsrq, 12, 2)";
    for (const char *measure : {"yfje", "sfje", "yhje", "xj", "xyk", "czk", "cbje", "yfje - cbje - yhje"})
        sql += ", " + millionths(measure);
    return sql + " FROM posxsd WHERE rowid = ?" + kWithinItsDay;
}

// "INSERT INTO table (keys, n, measures) VALUES (?, ...) ON CONFLICT (keys) DO UPDATE
// SET n = n + excluded.n, ...".
std::string upsert(const char *table, const std::string &keys, int keyCount, const std::vector<std::string> &measures)
{
    std::string columns = keys + ", n", values = "?", sums = "n = n + excluded.n";
    // One mark for each key, for n and for each measure. Two keys and three measures need six: the
    // one already there and five from this loop.
    for (int i = 1; i < keyCount + 1 + int(measures.size()); ++i)
        values += ", ?";
    for (const std::string &m : measures) {
        columns += ", " + m;
        sums += ", " + m + " = " + m + " + excluded." + m;
    }
    // SQLite accepts ON CONFLICT only if the table has a primary key or unique index on exactly
    // these keys.
    return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + values + ") ON CONFLICT (" + keys
           + ") DO UPDATE SET " + sums;
}

// The order is also the binding order: put binds n, sl, zhje and cbje right after the keys, and
// rank_bound follows as the last.
const std::vector<std::string> kLineMeasures{"sl", "zhje", "cbje"};
const std::vector<std::string> kMonthMeasures{"sl", "zhje", "cbje", "rank_bound"};
const std::vector<std::string> kSaleMeasures{"yfje", "sfje", "yhje", "xj", "xyk", "czk", "cbje", "lr"};
const std::vector<std::string> kHourMeasures{"yfje", "sfje", "lr"};

struct LineSums {
    std::int64_t n = 0, sl = 0, zhje = 0, cbje = 0, rankBound = 0;
    // For an amount of 5 and a cost of 3 the bound grows by 5; for a return of -5 at a cost of -3
    // it grows by 0. As it never shrinks, it is at least the amount and the gross profit of any
    // selection of the lines.
    void add(std::int64_t quantity, std::int64_t amount, std::int64_t cost)
    {
        ++n;
        sl += quantity;
        zhje += amount;
        cbje += cost;
        // The month summary's most that the line adds to the amount or the gross profit.
        rankBound += std::max({amount, amount - cost, std::int64_t(0)});
    }
};

// Binds the sums after the keys and runs the upsert.
void put(BareStatement &statement, int keys, const LineSums &sums)
{
    statement.bind(keys + 1, sums.n).bind(keys + 2, sums.sl).bind(keys + 3, sums.zhje).bind(keys + 4, sums.cbje);
    statement.step();
    statement.reset();
}

} // namespace

BareBooks::BareBooks(BareDb &db)
    : lines_(db, linesRead().c_str()), sale_(db, saleRead().c_str()),
      lineDays_(db, upsert("line_days", "rq", 1, kLineMeasures).c_str()),
      lineDaysOperator_(db, upsert("line_days_operator", "rq, czy", 2, kLineMeasures).c_str()),
      lineDaysCategory_(db, upsert("line_days_category", "rq, lbid", 2, kLineMeasures).c_str()),
      lineDaysOperatorCategory_(db, upsert("line_days_operator_category", "rq, czy, lbid", 3, kLineMeasures).c_str()),
      lineDaysProduct_(db, upsert("line_days_product", "rq, spid", 2, kLineMeasures).c_str()),
      lineMonthsProduct_(db, upsert("line_months_product", "yf, spid", 2, kMonthMeasures).c_str()),
      saleDays_(db, upsert("sale_days", "rq", 1, kSaleMeasures).c_str()),
      saleDaysOperator_(db, upsert("sale_days_operator", "rq, czy", 2, kSaleMeasures).c_str()),
      saleHours_(db, upsert("sale_hours", "rq, xs", 2, kHourMeasures).c_str()),
      shiftStart_(db, "UPDATE shift_record SET shift_start = ?2 WHERE czy = ?1 AND shift_start IS NULL"
                      " AND (last_handover IS NULL OR ?2 >= last_handover)"),
      shiftLines_(db, "UPDATE shift_record SET sold_lines = sold_lines + ?2, sold_quantity = sold_quantity + ?3,"
                      " sold_amount = sold_amount + ?4, returned_lines = returned_lines + ?5,"
                      " returned_quantity = returned_quantity + ?6, returned_amount = returned_amount + ?7"
                      " WHERE czy = ?1 AND ?8 >= shift_start"),
      shiftSale_(db, "UPDATE shift_record SET sale_count = sale_count + 1, received = received + ?2, cash = cash + ?3,"
                     " card = card + ?4, stored_value = stored_value + ?5 WHERE czy = ?1 AND ?6 >= shift_start")
{
}

// The start must be set before the lines and the sale are added: their updates compare the time
// with shift_start, and a comparison with NULL matches no row, so the first sale of a shift would
// be missed. Once set, the start is left alone by later sales.
void BareBooks::add(std::int64_t firstLine, std::int64_t saleRow, const std::string &operatorName, const std::string &time)
{
    // The first sale of a shift starts it.
    shiftStart_.run(operatorName, time);
    shiftStart_.reset();
    addLines(firstLine, operatorName, time);
    addSale(saleRow, operatorName, time);
}

void BareBooks::addLines(std::int64_t firstLine, const std::string &operatorName, const std::string &time)
{
    // Five lines of one day and operator, with three products in two categories, come to 12
    // upserts instead of 30.
    std::map<std::string, LineSums> days;
    std::map<std::pair<std::string, std::string>, LineSums> operators, products, productMonths;
    std::map<std::pair<std::string, std::int64_t>, LineSums> categories;
    std::map<std::tuple<std::string, std::string, std::int64_t>, LineSums> operatorCategories;
    // Kept apart for the shift record, which has no cost, so the cost is passed as 0. A quantity
    // of zero counts as sold.
    LineSums sold, returned;
    for (bool row = lines_.run(firstLine); row; row = lines_.step()) {
        const std::string day(lines_.textAt(0)), czy(lines_.textAt(1)), spid(lines_.textAt(3)), month(lines_.textAt(8));
        const std::int64_t lbid = lines_.int64At(2);
        const std::int64_t sl = lines_.int64At(5), zhje = lines_.int64At(6), cbje = lines_.int64At(7);
        for (LineSums *sums : {&days[day], &operators[{day, czy}], &products[{day, spid}], &categories[{day, lbid}],
                               &operatorCategories[{day, czy, lbid}], &productMonths[{month, spid}]})
            sums->add(sl, zhje, cbje);
        (lines_.int64At(4) ? sold : returned).add(sl, zhje, 0);
    }
    lines_.reset();
    for (const auto &[day, sums] : days)
        put(lineDays_.bind(1, day), 1, sums);
    for (const auto &[key, sums] : operators)
        put(lineDaysOperator_.bind(1, key.first).bind(2, key.second), 2, sums);
    for (const auto &[key, sums] : categories)
        put(lineDaysCategory_.bind(1, key.first).bind(2, key.second), 2, sums);
    for (const auto &[key, sums] : operatorCategories)
        put(lineDaysOperatorCategory_.bind(1, std::get<0>(key)).bind(2, std::get<1>(key)).bind(3, std::get<2>(key)), 3,
            sums);
    for (const auto &[key, sums] : products)
        put(lineDaysProduct_.bind(1, key.first).bind(2, key.second), 2, sums);
    for (const auto &[key, sums] : productMonths) {
        // Two keys, n and three sums take places 1 to 6, so the bound is 7; put does not bind it.
        lineMonthsProduct_.bind(1, key.first).bind(2, key.second).bind(7, sums.rankBound);
        put(lineMonthsProduct_, 2, sums);
    }
    shiftLines_.run(operatorName, sold.n, sold.sl, sold.zhje, returned.n, returned.sl, returned.zhje, time);
    shiftLines_.reset();
}

void BareBooks::addSale(std::int64_t saleRow, const std::string &operatorName, const std::string &time)
{
    // A missing sale row, or one outside its day, changes neither the summaries nor the shift
    // record.
    if (!sale_.run(saleRow)) {
        sale_.reset();
        return;
    }
    const std::string day(sale_.textAt(0)), czy(sale_.textAt(1)), hour(sale_.textAt(2));
    std::int64_t m[8];
    for (int i = 0; i < 8; ++i)
        m[i] = sale_.int64At(3 + i);
    sale_.reset();
    saleDays_.run(day, 1, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
    saleDays_.reset();
    saleDaysOperator_.run(day, czy, 1, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
    saleDaysOperator_.reset();
    // The hours keep only yfje, sfje and lr, which are measures 0, 1 and 7.
    saleHours_.run(day, hour, 1, m[0], m[1], m[7]);
    saleHours_.reset();
    shiftSale_.run(operatorName, m[1], m[3], m[4], m[5], time);
    shiftSale_.reset();
}

} // namespace lbbench
