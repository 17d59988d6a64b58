#pragma once

#include "support/bare_books.h"
#include "support/bare_entry.h"
#include "support/bare_sqlite.h"

#include <string>
#include <vector>

namespace lbbench {

// The till's store work written by hand on the sqlite3 C API, with every statement
// prepared once: the baseline the program's figures are held against. It works as its
// own operator, so that its sale in progress stays apart from the program's.
class BareTill {
public:
    // synchronous: the program connection's setting, so both sides pay the same durability.
    BareTill(const std::string &path, std::string operatorName, int synchronous);

    // Enter on a product code: shop discount, product, line insert, the new row read and
    // added to the lines held and to the running total.
    void scan(const std::string &code);
    // The sale in progress, put in place untimed before a posting: a line per code.
    void fillSale(const std::vector<std::string> &codes);
    void emptySale();
    // Posting the loaded lines with cash: history rows, stock, the sale row, the daily
    // summaries and the shift record, the emptying and (when queueing) the entry for the
    // shop server in one transaction, then the reload and a new number.
    void post();
    // Whether post() queues an entry, as the program does with a [server] section.
    void setQueueing(bool queueing) { queueing_ = queueing; }
    void reload();
    // "XS" + yyMMddHHmm + today's count + 1.
    std::string saleNumber();
    // The sums of a shift handover in SQL.
    void shiftTotals(const std::string &operatorName);
    std::vector<std::string> placeholderProducts();

    std::int64_t count(const char *table);

private:
    struct Line {
        std::int64_t id = 0;
        std::string xsid, spid, spmc, czy;
        double dj = 0, sl = 0, zje = 0, dzl = 0, zhje = 0, cbj = 0;
        std::int64_t lbid = 0, jf = 0;
    };

    bool addLine(const std::string &code);
    static Line lineAt(const BareStatement &row);
    void appendNewLine();

    BareDb db_;
    BareBooks books_;
    BareEntry entry_;
    bool queueing_ = false;
    std::string operator_;
    std::string number_;
    std::vector<Line> lines_;
    std::int64_t totalMillionths_ = 0;
    double total_ = 0;
    BareStatement shopRate_, pointsRate_, product_, insertLine_, linesQuery_, newLine_, totalQuery_, todaysSales_;
    BareStatement begin_, commit_, insertHistory_, lowerStock_, insertSale_, emptySale_, queueEntry_;
    BareStatement lastHandover_, shiftSalesSince_, shiftSalesAll_, payments_, goods_, topUps_, placeholders_;
};

} // namespace lbbench
