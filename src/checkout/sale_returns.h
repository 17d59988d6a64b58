#pragma once

#include "core/decimal.h"
#include "store/payment_methods.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace lb {

class Sale;

// A line of a posted sale as a return against its receipt sees it: the sold lines of one
// product at one price taken together, with what earlier returns took back.
struct ReturnableLine {
    QString product;    // spid
    QString name;       // spmc
    QVariant category;  // lbid
    Decimal price;      // dj
    Decimal unitPrice;  // zje, the unit price after the line's rate
    Decimal rate;       // dzl
    QVariant cost;      // cbj
    Decimal sold;       // sl
    Decimal soldAmount; // zhje
    Decimal returned;
    Decimal returnedAmount;

    Decimal remaining() const { return sold - returned; }
    // What a return of `quantity` gives back: the line's amount in proportion, to the
    // cent; the last of a line gives back exactly what is left of its amount.
    Decimal refundFor(const Decimal &quantity) const;
};

// What a sale took by one of the shop's other methods, and what returns gave back by it
// (below 0).
struct OtherPaid {
    PaymentMethod method; // its id and its name at the sale
    Decimal paid;
    Decimal givenBack;
};

// Adds what returns gave back by each method (amounts below 0) to the sale's methods.
void addOthersGivenBack(QList<OtherPaid> &others, const QList<std::pair<int, Decimal>> &givenBack);

// A posted sale that goods are brought back against, with how it was paid and how much
// of each method earlier returns have given back.
struct OriginalSale {
    QString number;
    int till = 0; // the till and store that posted it: this one's, or another's on the shop server
    QString origin;
    QString postedAt;
    QString memberCard;
    Decimal cash; // paid in cash, change deducted
    Decimal card;
    Decimal stored;
    Decimal storedGivenBack;
    QList<OtherPaid> others; // by the shop's other methods, in the order first paid
    QList<ReturnableLine> lines;
};

// The sale posted under `number` at this till or, with a shop server, at another till,
// with what every till has taken back of it. Throws ActionError when there is none, when
// it is itself a return, or when everything on it has been returned.
OriginalSale findOriginalSale(const QString &number);

// Where the part of a refund that does not go back onto the card goes.
enum class RefundTo { Cash, Card };

// The refund of the chosen quantities: the stored value paid goes back onto the card
// first (as far as earlier returns left it), then what the shop's other methods took
// goes back by each of them (as far as earlier returns left it), the rest in cash or to
// the bank card.
struct Refund {
    Decimal total;
    Decimal stored;
    Decimal cash;
    Decimal card;
    QList<std::pair<PaymentMethod, Decimal>> others = {}; // only those given back by
};
// Throws ActionError for a quantity below 0, beyond what remains, or not whole for goods
// sold in whole units, and when nothing is chosen.
Refund refundOf(const OriginalSale &original, const QList<Decimal> &quantities, RefundTo rest);

// What the posting of a return writes beside the sale: the link to the original and the
// quantities taken back.
struct SaleReturn {
    OriginalSale original;
    QList<Decimal> quantities;
};

// Posts the return as a sale of negative lines under the till's sale number, with the
// original's member (points taken back, stored value put back, on the shop server when
// there is one), printed as "退货小票". The sale in progress must be empty. Throws
// ActionError; nothing is written then.
void postReturn(Sale &sale, const SaleReturn &goodsBack, RefundTo rest);

// A sale whose negative lines give back more than the shop's limit for returns without a
// receipt (thxe), rung by an operator who is not an administrator, is refused with a
// message pointing to F8. Throws ActionError.
void checkReturnWithoutReceipt(const Sale &sale);

// Inside the posting's transaction: records the link and the quantities taken back, also
// in the posting's entry for the shop server. Throws ActionError.
void recordReturn(const QString &returnNumber, const SaleReturn &goodsBack, class ServerEntry &entry);

} // namespace lb
