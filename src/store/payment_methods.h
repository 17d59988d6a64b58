#pragma once

#include "core/payment_codes.h"

#include <QList>
#include <QString>
#include <optional>

namespace lb {

// A payment method the shop named beyond the built-in cash, bank card and stored value
// (the payment_method master table): shared to every till like the other master data.
// Only cash gives change and none may exceed what is still due: both flags are kept
// for what a method is, and a method the shop adds always has them off.
struct PaymentMethod {
    int id = 0; // 0 until stored
    QString name;
    bool givesChange = false;
    bool mayExceed = false;
    int order = 0;
    bool enabled = true;
    PaymentCodeRule codes = {};

    bool operator==(const PaymentMethod &) const = default;
};

// The names of the built-in methods, which no other method may take.
const QStringList &builtInPaymentNames();

// Every method in its order (then by id); or only those switched on.
QList<PaymentMethod> readPaymentMethods(bool enabledOnly = false);

// The first of the methods (in their order) whose rule the code matches.
std::optional<PaymentMethod> paymentMethodForCode(const QList<PaymentMethod> &methods, const QString &code);

// Whether the shop has named methods of its own or its sales used some: the reports then
// show them.
bool paymentMethodsInUse();

// Writes the list as edited in one master edit: new methods (id 0) added, changed ones
// written, stored ones missing from the list removed. Returns the message that refuses
// the list (nothing written), empty when written; database errors throw ActionError.
QString savePaymentMethods(const QList<PaymentMethod> &edited);

} // namespace lb
