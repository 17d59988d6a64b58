#pragma once

#include "support/bare_sqlite.h"

#include <cstdint>
#include <string>

namespace lbbench {

// The bookkeeping of a posted sale written by hand: its lines and its sale row read
// back once, each measure in whole millionths as the store's exact sums compute it, then
// added to the eight daily summaries of sales and lines and to the month summary of
// products (grouped in memory, one upsert per summary row) and to the operator's running
// shift record. Inside the caller's transaction.
class BareBooks {
public:
    explicit BareBooks(BareDb &db);

    // The lines from rowid firstLine on and the sale row saleRow, posted by
    // operatorName at time.
    void add(std::int64_t firstLine, std::int64_t saleRow, const std::string &operatorName, const std::string &time);

private:
    void addLines(std::int64_t firstLine, const std::string &operatorName, const std::string &time);
    void addSale(std::int64_t saleRow, const std::string &operatorName, const std::string &time);

    BareStatement lines_, sale_;
    BareStatement lineDays_, lineDaysOperator_, lineDaysCategory_, lineDaysOperatorCategory_, lineDaysProduct_,
        lineMonthsProduct_;
    BareStatement saleDays_, saleDaysOperator_, saleHours_;
    BareStatement shiftStart_, shiftLines_, shiftSale_;
};

} // namespace lbbench
