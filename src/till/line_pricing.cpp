/*
 * Prices a line in passes where a later one overwrites figures set earlier, so their order
 * matters.
 */
#include "till/line_pricing.h"

namespace lb {

LinePrice priceLine(const LinePriceInput &in)
{
    LinePrice line;
    line.quantity = in.quantity;
    const Decimal &sj = in.price;
    if (in.memberRate && in.discountable) {
        line.rate = *in.memberRate;
        line.unitPrice = RoundUpCents(line.rate * sj);
        // Rounded once, from the full product, so it can differ from unitPrice times quantity.
        line.amount = RoundUpCents(line.rate * sj * line.quantity);
    } else {
        line.rate = 1;
        line.unitPrice = sj;
        line.amount = line.quantity == Decimal(1) ? sj : RoundUpCents(sj * line.quantity);
    }
    if (in.weightGrams) {
        line.quantity = *in.weightGrams / Decimal(1000);
        line.amount = RoundUpCents(sj * line.quantity * line.rate);
    }
    // Member rate 0.95 against store rate 0.9 ends at 0.9, using the weighed quantity.
    if (line.rate > in.storeRate && in.discountable) {
        line.rate = in.storeRate;
        line.unitPrice = RoundUpCents(sj * in.storeRate);
        line.amount = RoundUpCents(in.storeRate * sj * line.quantity);
    }
    return line;
}

} // namespace lb
