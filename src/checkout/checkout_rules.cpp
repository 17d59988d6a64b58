/*
 * Works out how a checkout's payment is split, doing the sums in exact decimals on the texts of
 * CheckoutFields, and decides whether the sale may settle. openCheckout gives the starting split,
 * the field rules then rewrite it in place, and settleRefusal checks the result without changing
 * it. The rules keep no state and do not call one another. Cash changed by applyRate therefore
 * reaches change and discount only when leaveCash or leaveDiscount runs afterwards.
 */
#include "checkout/checkout_rules.h"

#include "core/decimal.h"
#include "core/password_hash.h"
#include "core/typed_figure.h"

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

const QString kZero = QStringLiteral("0");

} // namespace

OpeningFocus openCheckout(CheckoutFields &f, const QString &totalText, const SelectedMember &member)
{
    const Decimal total = num(totalText);
    const Decimal balance = num(member.balance);
    f.due = totalText;
    f.remark.clear();
    f.card = f.discount = f.change = kZero;
    // With a total of 80, a balance of 100 pays all of it from stored value, while a balance of 30
    // falls to the next branch and leaves 50 for cash.
    if (member.attached && balance > 0 && balance >= total) {
        f.stored = totalText;
        f.cash = kZero;
        return OpeningFocus::StoredValue;
    }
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
    // The old discount is left out of the sum because this rule replaces it: due 50 and cash 45
    // give a discount of 5, cash 60 gives change of 10.
    const Decimal over = num(f.cash) + num(f.card) + num(f.stored) - num(f.due);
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
    const Decimal rest = num(f.cash) + num(f.discount) + num(f.card) + num(f.stored) - num(f.due);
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
    // Stored value is recomputed from the due amount, so repeating the rule gives the same figure;
    // cash is multiplied by itself each time, 100 at 0.9 giving 90 and then 81.
    if (f.stored != kZero)
        f.stored = text(RoundUpCents(num(f.due) * num(f.rate)));
    else if (f.cash != kZero)
        f.cash = text(RoundUpCents(num(f.cash) * num(f.rate)));
}

void clickBankCard(CheckoutFields &f)
{
    f.card = f.due;
    f.cash = f.stored = f.discount = f.change = kZero;
}

void roundOff(CheckoutFields &f)
{
    // A due amount of 23.5 becomes cash 23 and discount 0.5, so the two still add up to it.
    const Decimal due = num(f.due);
    const Decimal whole = due.truncated();
    f.cash = text(whole);
    f.discount = text(due - whole);
}

std::optional<SettleRefusal> settleRefusal(const CheckoutFields &f, const SelectedMember &member,
                                           const std::function<QString()> &askPassword, bool balanceOnServer)
{
    for (const QString *typed : {&f.cash, &f.card, &f.stored, &f.discount})
        if (const std::optional<QString> refusal = typedFigureRefusal(*typed, Figure::Amount))
            return SettleRefusal{*refusal};
    const Decimal stored = num(f.stored);
    if (!member.attached && !stored.isZero())
        return SettleRefusal{QStringLiteral("没有输入会员，您不能使用储值卡付款！")};
    if (member.attached && f.stored != kZero && !checkPassword(askPassword(), member.passwordHash))
        return SettleRefusal{QStringLiteral("密码不正确！")};
    if (member.attached && !balanceOnServer && num(member.balance) < stored)
        return SettleRefusal{QStringLiteral("您的储值卡余额不足！")};
    // The books must balance exactly: due 23.5 with cash 30 and change 6.5 leaves 0, while change
    // of 6 leaves 0.5 and is refused.
    const Decimal difference = num(f.cash) + num(f.discount) + num(f.card) + stored - num(f.due) - num(f.change);
    if (!difference.isZero())
        return SettleRefusal{QStringLiteral("付款金额不正确！") + difference.toFixed(2), true};
    return std::nullopt;
}

} // namespace lb
