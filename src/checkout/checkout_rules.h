#pragma once

#include "core/decimal.h"
#include "store/payment_methods.h"
#include "till/selected_member.h"

#include <QString>
#include <functional>
#include <optional>

namespace lb {

// The field of a payment method the shop named, beside cash, bank card and stored value.
struct OtherPayment {
    PaymentMethod method;
    QString amount = QStringLiteral("0");
};

// The texts of the checkout's fields. Every rule reads a field as a number with text
// that is not a number counting as 0, and writes numbers in plain number text.
struct CheckoutFields {
    QString due = QString();                // Edit5 "应收："
    QString cash = QStringLiteral("0");     // Edit1 "现金"
    QString card = QStringLiteral("0");     // Edit6 "银联"
    QString stored = QStringLiteral("0");   // Edit7 "储值"
    QString discount = QStringLiteral("0"); // Edit2 "优惠："
    QString rate = QStringLiteral("1");     // Edit8 "折扣："
    QString change = QStringLiteral("0");   // Edit3 "找零："
    QString remark = QString();             // Edit4 "备注："
    QList<OtherPayment> others = {};        // the enabled methods' fields, in their order
};

// What the payments beside cash, bank card and stored value add up to.
Decimal otherPaymentsSum(const QList<OtherPayment> &others);

enum class OpeningFocus { Cash, StoredValue };

// Opening: the due amount is the till's total text; the payment is proposed from the
// member's stored-value balance. The rate is left as it is.
OpeningFocus openCheckout(CheckoutFields &fields, const QString &totalText, const SelectedMember &member);

// Leaving the cash field: an overpayment becomes change, a shortfall a discount. With
// other methods in the checkout only the change is worked out, after the discount typed
// (leaving one of their fields does the same).
void leaveCash(CheckoutFields &fields);

// Leaving the discount field: what is paid above the due amount becomes change; a
// shortfall changes nothing and gives the message to show.
std::optional<QString> leaveDiscount(CheckoutFields &fields);

// Enter in the discount or rate field: the rate applies to the stored value (on the due
// amount) or else to the cash (on the cash itself), rounded up to cents.
void applyRate(CheckoutFields &fields);

// A click into the bank card field: the whole due amount goes on the card.
void clickBankCard(CheckoutFields &fields);

// The key in a method's field: that method takes what is still to pay after bank card,
// stored value, the other methods and the discount; and after the cash too, unless the
// cash already covers it (the opening's proposal), when the cash goes to 0.
void takeRemainder(CheckoutFields &fields, qsizetype method);

// A customer's payment code scanned at the checkout: the first method whose rule it
// matches takes the remainder. Nothing when it matches none.
std::optional<qsizetype> payByCode(CheckoutFields &fields, const QString &code);

// "抹零": cash takes the due amount without its fraction, the fraction becomes discount.
void roundOff(CheckoutFields &fields);

// Why a settle is refused: the message, and whether the focus goes to the discount field.
struct SettleRefusal {
    QString message;
    bool focusDiscount = false;
};

// The settle checks in their order, after a check that no typed amount is beyond the
// range of typed figures. askPassword is called only when the member's
// password must be typed; it gives the typed text (empty when cancelled). With
// balanceOnServer the shop server decides whether the card holds enough, at posting.
std::optional<SettleRefusal> settleRefusal(const CheckoutFields &fields, const SelectedMember &member,
                                           const std::function<QString()> &askPassword, bool balanceOnServer = false);

} // namespace lb
