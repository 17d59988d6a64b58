/*
 * Decides which label rule reads a scanned code, and turns prefix lists into text and back.
 * labelRuleFor asks takes of the shop's rules in list order and of the built-in rule last, so an
 * earlier rule wins.
 */
#include "store/label_rule.h"

#include <QRegularExpression>
#include <algorithm>

namespace lb {

bool LabelRule::takes(const QString &code) const
{
    if (code.size() != codeLength || code.size() < 2)
        return false;
    const QChar tens = code[0];
    const QChar ones = code[1];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return false;
    // The first two characters read as one number: "2212345..." gives 2 * 10 + 2 = 22.
    return prefixes.contains((tens.unicode() - u'0') * 10 + (ones.unicode() - u'0'));
}

bool LabelRule::sharesCodesWith(const LabelRule &other) const
{
    if (codeLength != other.codeLength)
        return false;
    return std::any_of(prefixes.begin(), prefixes.end(), [&](int prefix) { return other.prefixes.contains(prefix); });
}

LabelRule builtInLabelRule()
{
    LabelRule rule;
    rule.prefixes = {22};
    return rule;
}

// The result points into shopRules or at the static built-in rule, so the caller's list must
// outlive its use.
const LabelRule *labelRuleFor(const QList<LabelRule> &shopRules, const QString &code)
{
    static const LabelRule builtIn = builtInLabelRule();
    for (const LabelRule &rule : shopRules)
        if (rule.takes(code))
            return &rule;
    return builtIn.takes(code) ? &builtIn : nullptr;
}

QString prefixesText(const QList<int> &prefixes)
{
    QStringList parts;
    for (int prefix : prefixes)
        parts << QString::number(prefix);
    return parts.join(u',');
}

std::optional<QList<int>> parsePrefixes(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,，、]+"));
    static const QRegularExpression item(QStringLiteral("^(\\d{1,3})(?:[-－~](\\d{1,3}))?$"));
    QList<int> prefixes;
    // Empty parts are skipped, so a blank text gives an empty list, not a refusal; "20 - 23" is
    // refused, because its lone "-" is no item.
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        const int first = match.captured(1).toInt();
        const int last = match.capturedLength(2) > 0 ? match.captured(2).toInt() : first;
        // Either order of a range works: "23-20" adds 20, 21, 22 and 23.
        for (int prefix = std::min(first, last); prefix <= std::max(first, last); ++prefix)
            if (!prefixes.contains(prefix))
                prefixes << prefix;
    }
    std::sort(prefixes.begin(), prefixes.end());
    return prefixes;
}

} // namespace lb
