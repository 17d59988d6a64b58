/*
 * Puts a sale's other payments one after another through a replaceable provider held in a single
 * static slot. Settling keeps a list of the payments done so far, and the first refusal hands that
 * list to the give-back pass, which refunds through the same provider. The default provider moves
 * no money itself: it puts each request to the cashier as a yes/no question and takes the reply as
 * the outcome.
 */
#include "checkout/payment_provider.h"

#include "core/dialogs.h"

namespace lb {
namespace {

std::unique_ptr<PaymentProvider> &current()
{
    // Built on first use and never left null, because the setter turns null into the default;
    // paymentProvider() can therefore dereference it unchecked.
    static std::unique_ptr<PaymentProvider> provider = std::make_unique<CashierConfirmedProvider>();
    return provider;
}

ProviderAnswer confirmed(const QString &question)
{
    if (dialogs().confirm(question, QStringLiteral("提示：")))
        return {true};
    return {false, QString(), QStringLiteral("收银员没有确认，未结账。")};
}

} // namespace

ProviderAnswer CashierConfirmedProvider::take(const PaymentMethod &method, const Decimal &amount, const QString &)
{
    return confirmed(QStringLiteral("顾客已用%1付款 %2 元了吗？").arg(method.name, amount.toFixed(2)));
}

ProviderAnswer CashierConfirmedProvider::refund(const PaymentMethod &method, const Decimal &amount, const QString &)
{
    return confirmed(QStringLiteral("已用%1退还顾客 %2 元了吗？").arg(method.name, amount.toFixed(2)));
}

ProviderAnswer CashierConfirmedProvider::query(const PaymentMethod &, const QString &)
{
    // The cashier confirmed at once: nothing is ever left under way.
    return {true};
}

std::optional<QString> takeOtherPayments(const QList<OtherPayment> &others, const QHash<int, QString> &codes,
                                         const QString &saleNumber)
{
    QList<OtherPayment> taken;
    for (const OtherPayment &other : others) {
        const Decimal amount = Decimal::parseOrZero(other.amount);
        // A zero amount, or text that is not a number, reaches no provider and is not listed as
        // taken.
        if (amount.isZero())
            continue;
        // The sign picks the direction: "-12.50" becomes a refund of 12.50. A method without a
        // scanned code gets an empty string from the hash.
        const ProviderAnswer answer = amount > Decimal()
                                          ? paymentProvider().take(other.method, amount, codes.value(other.method.id))
                                          : paymentProvider().refund(other.method, -amount, saleNumber);
        if (!answer.done) {
            // If the first method took 10 and the second refuses, the 10 is refunded, later
            // methods are not asked, and the second's refusal is returned.
            giveBackOtherPayments(taken, saleNumber);
            return answer.refusal;
        }
        taken.push_back(other);
    }
    return std::nullopt;
}

void giveBackOtherPayments(const QList<OtherPayment> &taken, const QString &saleNumber)
{
    for (const OtherPayment &other : taken)
        if (const Decimal amount = Decimal::parseOrZero(other.amount); amount > Decimal())
            paymentProvider().refund(other.method, amount, saleNumber);
}

PaymentProvider &paymentProvider()
{
    return *current();
}

void setPaymentProvider(std::unique_ptr<PaymentProvider> provider)
{
    // The previous provider is destroyed here, so a reference obtained earlier from
    // paymentProvider() must not be used afterwards.
    current() = provider ? std::move(provider) : std::make_unique<CashierConfirmedProvider>();
}

} // namespace lb
