#pragma once

#include "promotions/promotion_engine.h"

namespace lb {

// A sold line's amount and unit price as charged: with its promotions where it took any,
// else as the till priced it.
struct PaidLine {
    QVariant unitPrice;
    QVariant amount;
};
PaidLine paidLine(const PromotedSale *promoted, int line, const QVariant &unitPrice, const QVariant &amount,
                  const Decimal &quantity);

// The till's line under the total: "促销优惠 2.00：饮料三件十元 2.00，…".
QString promotionSummary(const PromotionBook &book, const PromotedSale &sale);

// Each promoted line's promotions into promoted_line, in the posting's transaction.
void recordPromotedLines(const QString &saleNumber, const QString &time, const PromotionBook &book,
                         const PromotedSale &sale);

} // namespace lb
