/*
 * Works out the checkout's amounts without any widget: each rule reads the texts of a
 * CheckoutFields as decimals and writes results back as text. The opening proposes a payment, the
 * rules for fields, keys and buttons then shift amounts between the ways to pay, and settleRefusal
 * has the last word. It wants cash, discount, card, stored value and other payments, less the
 * change, to equal the amount due exactly. Returns run through the same code with amounts below 0.
 */
#include "checkout/checkout_rules.h"

#include "core/decimal.h"
#include "core/password_hash.h"
#include "core/typed_figure.h"

#include <algorithm>

namespace lb {
namespace {

Decimal num(const QString &text)
{
    return Decimal::parseOrZero(text);
}

QString text(const Decimal &value)
{
    return value.toPlainText();
}

// Some rules compare a field's text with this exact "0", so a cleared field is always written with
// it.
const QString kZero = QStringLiteral("0");

void zeroOthers(CheckoutFields &f)
{
    for (OtherPayment &other : f.others)
        other.amount = kZero;
}

// What is still to pay by this method: the amount due after the discount, bank card,
// stored value and every other method but this one.
Decimal remainderFor(const CheckoutFields &f, qsizetype method)
{
    // The sum includes this method's own amount, so that is added back. With 100 due, 5 discount,
    // 20 on the card and others of 30 (this one) and 10, the result is 65. Cash is left out on
    // purpose.
    return num(f.due) - num(f.discount) - num(f.card) - num(f.stored) - otherPaymentsSum(f.others)
           + num(f.others[method].amount);
}

std::optional<SettleRefusal> exceedingMethod(const CheckoutFields &f)
{
    for (qsizetype i = 0; i < f.others.size(); ++i) {
        const OtherPayment &other = f.others[i];
        // A return's remainder is below 0: its refund may not go beyond it either.
        const Decimal most = remainderFor(f, i);
        const Decimal amount = num(other.amount);
        // The allowed range always includes 0: a remainder of 65 allows 0 to 65, one of -20 allows
        // -20 to 0. The message shows the limit without its sign.
        if (!other.method.mayExceed && (amount > std::max(most, Decimal()) || amount < std::min(most, Decimal())))
            return SettleRefusal{QStringLiteral("%1付款不能超过尚欠金额，最多 %2 元！")
                                     .arg(other.method.name, (most < Decimal() ? -most : most).toFixed(2))};
    }
    return std::nullopt;
}

} // namespace

Decimal otherPaymentsSum(const QList<OtherPayment> &others)
{
    Decimal sum;
    for (const OtherPayment &other : others)
        sum += num(other.amount);
    return sum;
}

OpeningFocus openCheckout(CheckoutFields &f, const QString &totalText, const SelectedMember &member)
{
    const Decimal total = num(totalText);
    const Decimal balance = num(member.balance);
    f.due = totalText;
    f.remark.clear();
    f.card = f.discount = f.change = kZero;
    zeroOthers(f);
    // A balance of 100 covers a total of 80 alone. A return's total is below 0, so any positive
    // balance takes this branch and the refund goes to the stored value.
    if (member.attached && balance > 0 && balance >= total) {
        f.stored = totalText;
        f.cash = kZero;
        return OpeningFocus::StoredValue;
    }
    // The balance is used up and cash takes the rest: a total of 80 with a balance of 30 gives 30
    // stored and 50 cash.
    if (member.attached && balance > 0) {
        f.stored = member.balance;
        f.cash = text(total - balance);
        return OpeningFocus::Cash;
    }
    f.cash = totalText;
    f.stored = kZero;
    return OpeningFocus::Cash;
}

void leaveCash(CheckoutFields &f)
{
    const Decimal over = num(f.cash) + num(f.card) + num(f.stored) + otherPaymentsSum(f.others) - num(f.due);
    // With the shop's other methods the rest may still come by one of them: a shortfall
    // is left to pay, never turned into a discount unasked.
    if (!f.others.isEmpty()) {
        f.change = text(std::max(over - num(f.discount), Decimal()));
        return;
    }
    // With 100 due, 120 paid gives 20 change and no discount; 95 paid gives a discount of 5 and no
    // change.
    if (over > 0) {
        f.change = text(over);
        f.discount = kZero;
    } else {
        f.discount = text(-over);
        f.change = kZero;
    }
}

std::optional<QString> leaveDiscount(CheckoutFields &f)
{
    // With 100 due, 90 in cash and a discount of 15 leave 5 as change.
    const Decimal rest =
        num(f.cash) + num(f.discount) + num(f.card) + num(f.stored) + otherPaymentsSum(f.others) - num(f.due);
    if (rest < 0)
        return QStringLiteral("付款金额不足:") + rest.toFixed(2);
    f.change = text(rest);
    return std::nullopt;
}

void applyRate(CheckoutFields &f)
{
    // The texts are compared as typed: "1.0" is a rate, "0.0" an amount.
    if (f.rate == QLatin1String("1"))
        return;
    // The stored value is worked out anew from the due amount, so applying the same rate again
    // gives the same result. The cash is multiplied in place: 100 at 0.9 becomes 90.
    if (f.stored != kZero)
        f.stored = text(RoundUpCents(num(f.due) * num(f.rate)));
    else if (f.cash != kZero)
        f.cash = text(RoundUpCents(num(f.cash) * num(f.rate)));
}

void clickBankCard(CheckoutFields &f)
{
    f.card = f.due;
    // The card alone now equals the due amount, so everything else must be 0 for the settle check
    // to balance.
    f.cash = f.stored = f.discount = f.change = kZero;
    zeroOthers(f);
}

void takeRemainder(CheckoutFields &f, qsizetype method)
{
    const Decimal beyondCash = remainderFor(f, method);
    const Decimal afterCash = beyondCash - num(f.cash);
    // A return pays back: what is still to pay is below 0.
    const bool refund = num(f.due) < 0;
    const auto ahead = [refund](const Decimal &value) { return refund ? value < 0 : value > 0; };
    // With 100 due and 40 in cash, the method takes 60 and the cash stays. With 100 in cash
    // nothing is left after it, so the method takes the 100 and the cash goes to 0.
    if (ahead(afterCash)) {
        f.others[method].amount = text(afterCash);
    } else {
        f.others[method].amount = ahead(beyondCash) ? text(beyondCash) : kZero;
        f.cash = kZero;
    }
    f.change = kZero;
}

std::optional<qsizetype> payByCode(CheckoutFields &f, const QString &code)
{
    // The order of the methods decides when several rules match the same code.
    for (qsizetype i = 0; i < f.others.size(); ++i)
        if (paymentCodeMatches(f.others[i].method.codes, code)) {
            takeRemainder(f, i);
            return i;
        }
    return std::nullopt;
}

void roundOff(CheckoutFields &f)
{
    const Decimal due = num(f.due);
    const Decimal whole = due.truncated();
    f.cash = text(whole);
    // Whole part and fraction add up to the due amount again: 12.70 gives 12 cash and 0.70
    // discount.
    f.discount = text(due - whole);
}

std::optional<SettleRefusal> settleRefusal(const CheckoutFields &f, const SelectedMember &member,
                                           const std::function<QString()> &askPassword, bool balanceOnServer)
{
    // Comes first, so that the sums below work only with figures within range.
    for (const QString *typed : {&f.cash, &f.card, &f.stored, &f.discount})
        if (const std::optional<QString> refusal = typedFigureRefusal(*typed, Figure::Amount))
            return SettleRefusal{*refusal};
    for (const OtherPayment &other : f.others)
        if (const std::optional<QString> refusal = typedFigureRefusal(other.amount, Figure::Amount))
            return SettleRefusal{*refusal};
    const Decimal stored = num(f.stored);
    if (!member.attached && !stored.isZero())
        return SettleRefusal{QStringLiteral("没有输入会员，您不能使用储值卡付款！")};
    // The conditions are tested from left to right, so the password is asked for only when a
    // member is attached and the stored value is not exactly "0".
    if (member.attached && f.stored != kZero && !checkPassword(askPassword(), member.passwordHash))
        return SettleRefusal{QStringLiteral("密码不正确！")};
    if (member.attached && !balanceOnServer && num(member.balance) < stored)
        return SettleRefusal{QStringLiteral("您的储值卡余额不足！")};
    if (const std::optional<SettleRefusal> exceeding = exceedingMethod(f))
        return exceeding;
    // There is no tolerance: 100 due with 120 cash and 20 change gives 0 and passes, while 90 cash
    // alone gives -10 and is refused, with the focus sent to the discount field.
    const Decimal difference =
        num(f.cash) + num(f.discount) + num(f.card) + stored + otherPaymentsSum(f.others) - num(f.due) - num(f.change);
    if (!difference.isZero())
        return SettleRefusal{QStringLiteral("付款金额不正确！") + difference.toFixed(2), true};
    return std::nullopt;
}

} // namespace lb
