#pragma once

#include "checkout/checkout_rules.h"

#include <QString>

namespace lb {

class Sale;
struct SaleReturn;

// The checkout's amount texts when the sale is settled; each is read as a number with
// text that is not a number counting as 0 (the receipt prints them as they stand).
struct PostingAmounts {
    QString due;                     // Edit5
    QString cash;                    // Edit1, as handed over: change not deducted
    QString card;                    // Edit6
    QString stored;                  // Edit7
    QString discount;                // Edit2
    QString change;                  // Edit3
    QList<OtherPayment> others = {}; // the shop's other methods, in their order
};

// Posts the settled sale: with a shop server, takes the stored value paid from the card
// there first (a refusal throws ActionError and nothing is written or printed; a failed
// posting gives it back); prints the receipt when sfdy is on, then in one
// transaction credits the member's points and charges the stored value, copies the
// current operator's lines to lsxssp, moves the stock, writes the posxsd row and
// empties the operator's lines; then resets the till for the next sale (total "0",
// lines reloaded, a new number, member released).
// Throws ActionError with the database's text when nothing was written; a failure of
// the reset after the sale is stored is shown and not thrown.
// A return against a receipt (`goodsBack`) is posted the same way, its link to the
// original written in the same transaction and its receipt marked "退货小票".
void postSale(Sale &sale, const PostingAmounts &amounts, const SaleReturn *goodsBack = nullptr);

} // namespace lb
