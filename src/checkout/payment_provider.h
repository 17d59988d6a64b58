#pragma once

#include "checkout/checkout_rules.h"
#include "core/decimal.h"
#include "store/payment_methods.h"

#include <QHash>

#include <QString>
#include <memory>
#include <optional>

namespace lb {

// What a provider answered: whether the money moved, the provider's own reference for
// it (kept by no record today), and the message when it did not.
struct ProviderAnswer {
    bool done = false;
    QString reference = QString();
    QString refusal = QString();
};

// Where money taken by one of the shop's other methods goes through: a provider's
// interface (the shop's merchant account, over the internet) or, today, the cashier who
// sees the customer's phone confirm it. The customer's payment code is handed to take()
// alone and kept by no one: it is a one-time token.
class PaymentProvider {
public:
    virtual ~PaymentProvider() = default;
    // At settling, for each method with an amount: `code` is the scanned payment code, or
    // empty when the customer paid the shop's own code.
    virtual ProviderAnswer take(const PaymentMethod &method, const Decimal &amount, const QString &code) = 0;
    // A return paying `amount` back by the method of the original sale `saleNumber`.
    virtual ProviderAnswer refund(const PaymentMethod &method, const Decimal &amount, const QString &saleNumber) = 0;
    // Whether a payment under way was done after all (an answer that never came).
    virtual ProviderAnswer query(const PaymentMethod &method, const QString &reference) = 0;
};

// The cashier confirms in a question box that the customer paid, or was paid back.
class CashierConfirmedProvider : public PaymentProvider {
public:
    ProviderAnswer take(const PaymentMethod &method, const Decimal &amount, const QString &code) override;
    ProviderAnswer refund(const PaymentMethod &method, const Decimal &amount, const QString &saleNumber) override;
    ProviderAnswer query(const PaymentMethod &method, const QString &reference) override;
};

// At settling: each method's amount taken through the provider (a return's, below 0,
// paid back), the scanned codes by method id. When one is not done, those taken before
// it are paid back and its refusal returned; nothing when all were done.
std::optional<QString> takeOtherPayments(const QList<OtherPayment> &others, const QHash<int, QString> &codes,
                                         const QString &saleNumber);
// The payments a sale took paid back, when it was not settled after all (a posting that
// failed once they were taken); a return's, below 0, are left.
void giveBackOtherPayments(const QList<OtherPayment> &taken, const QString &saleNumber);

// The provider the checkout uses; the cashier-confirmed one unless another was set.
PaymentProvider &paymentProvider();
void setPaymentProvider(std::unique_ptr<PaymentProvider> provider);

} // namespace lb
