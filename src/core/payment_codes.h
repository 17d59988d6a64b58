#pragma once

#include <QString>
#include <optional>

namespace lb {

// A payment method's rule for the customers' payment codes, kept as text in the method:
// the prefixes ("10-15" or "25,26,28") and the lengths ("18" or "16-24"), each a list
// of numbers and ranges separated by commas. Empty prefixes: the method takes no codes.
struct PaymentCodeRule {
    QString prefixes;
    QString lengths;

    bool operator==(const PaymentCodeRule &) const = default;
};

// No payment code is shorter: a run of digits this long in an amount field is a scan.
constexpr qsizetype kShortestPaymentCode = 10;

// Why the rule's texts cannot be kept, or nothing when they can.
std::optional<QString> paymentCodeRuleRefusal(const PaymentCodeRule &rule);

// True when the code is all digits, one of the rule's lengths and begins with one of its
// prefixes. A rule that cannot be kept matches nothing.
bool paymentCodeMatches(const PaymentCodeRule &rule, const QString &code);

} // namespace lb
