/*
 * Checks the two texts of a payment code rule and tests codes against them. Both texts go through
 * one parser, which yields a list of spans or rejects the whole text. The matcher asks for the
 * refusal first, so it never matches by a rule that the check turns down.
 */
#include "core/payment_codes.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace lb {
namespace {

// One item of a list: a number, or a range of two numbers of the same length.
struct Span {
    QString low;
    QString high;
};

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<QList<Span>> spans(const QString &text)
{
    QList<Span> all;
    for (const QString &item : text.split(u',')) {
        const QStringList ends = item.trimmed().split(u'-');
        if (ends.size() > 2)
            return std::nullopt;
        const Span span{ends.first().trimmed(), ends.last().trimmed()};
        // Both ends need the same number of digits because they are compared as texts: "9-12" is
        // refused, "10-15" passes. Nine digits at most keep toInt within an int. An empty item, as
        // after a trailing comma, fails allDigits.
        if (!allDigits(span.low) || !allDigits(span.high) || span.low.size() != span.high.size() || span.low > span.high
            || span.low.size() > 9)
            return std::nullopt;
        all << span;
    }
    return all;
}

bool lengthFits(const QList<Span> &lengths, qsizetype length)
{
    for (const Span &span : lengths)
        if (length >= span.low.toInt() && length <= span.high.toInt())
            return true;
    return false;
}

bool prefixFits(const QList<Span> &prefixes, const QString &code)
{
    for (const Span &span : prefixes) {
        // A code shorter than the prefix gives a shorter head and cannot match; for the range
        // 10-15, a code starting 134 gives "13" and does.
        const QString head = code.left(span.low.size());
        // Texts of the same length and all digits compare as their numbers do.
        if (head.size() == span.low.size() && head >= span.low && head <= span.high)
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> paymentCodeRuleRefusal(const PaymentCodeRule &rule)
{
    // Two blank texts make a rule that can be kept; with one blank, the parser refuses that one
    // below.
    if (rule.prefixes.trimmed().isEmpty() && rule.lengths.trimmed().isEmpty())
        return std::nullopt;
    if (!spans(rule.prefixes))
        return QStringLiteral("付款码前缀“%1”不正确：请写数字或范围，用逗号分开，例如 10-15 或 25,26。").arg(rule.prefixes);
    const std::optional<QList<Span>> lengths = spans(rule.lengths);
    const auto tooShort = [](const Span &span) { return span.low.toInt() < kShortestPaymentCode; };
    if (!lengths || std::any_of(lengths->begin(), lengths->end(), tooShort))
        return QStringLiteral("付款码长度“%1”不正确：请写位数或范围，例如 18 或 16-24，至少 %2 位。")
            .arg(rule.lengths)
            .arg(kShortestPaymentCode);
    return std::nullopt;
}

bool paymentCodeMatches(const PaymentCodeRule &rule, const QString &code)
{
    // Blank prefixes are ruled out first, since a wholly blank rule has no refusal yet parses to
    // nothing; after this line both lists can be dereferenced.
    if (rule.prefixes.trimmed().isEmpty() || paymentCodeRuleRefusal(rule) || !allDigits(code))
        return false;
    return lengthFits(*spans(rule.lengths), code.size()) && prefixFits(*spans(rule.prefixes), code);
}

} // namespace lb
