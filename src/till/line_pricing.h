#pragma once

#include "core/decimal.h"

#include <optional>

namespace lb {

// What a new sale line costs: the rate, the discounted unit price, the quantity and the
// amount, worked out in the order the till applies them.
struct LinePrice {
    Decimal rate = 1;
    Decimal unitPrice;
    Decimal quantity = 1;
    Decimal amount;
};

struct LinePriceInput {
    Decimal price;                      // the product's sj
    Decimal quantity = 1;               // 1, or what a label-scale barcode sells (labelQuantity)
    bool discountable = true;           // the product's zk
    std::optional<Decimal> memberRate;  // the attached member's category rate
    Decimal storeRate = 1;              // prt.zk
    std::optional<Decimal> weightGrams; // a weight the scale gave
};

// Member rate first (products that take discounts only), then the scale's weight, then
// the store-wide rate where it is lower than the member's.
LinePrice priceLine(const LinePriceInput &in);

} // namespace lb
