#pragma once

#include "promotions/promotion_engine.h"
#include "store/server_entry.h"

namespace lb {

// The till's line under the total: "促销优惠 2.00：饮料三件十元 2.00，…".
QString promotionSummary(const PromotionBook &book, const PromotedSale &sale);

// Each promoted line's promotions into promoted_line, in the posting's transaction and
// its entry for the shop server.
void recordPromotedLines(const QString &saleNumber, const QString &time, const PromotionBook &book, const PromotedSale &sale,
                         ServerEntry &entry);

} // namespace lb
