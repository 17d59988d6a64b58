/*
 * Checks a label rule and returns the first fault found as a text for the user, or none. The
 * one-argument check looks at the rule by itself: prefixes, code length, field positions, then
 * field sizes, overlap and decimals. The two-argument check runs that first and only then compares
 * the rule with the others.
 */
#include "store/label_rule_check.h"

namespace lb {
namespace {

constexpr int kPrefixDigits = 2;
constexpr int kLongestScaleCode = 6;
constexpr int kLongestValue = 9;
constexpr int kMostDecimals = 4;

// The characters a field may use: after the prefix, before the last one (the check digit).
std::optional<QString> fieldRefusal(const QString &name, int start, int length, int codeLength)
{
    // For 13 characters the last usable place is 12: a value at 8 with length 5 ends at 8 + 5 - 1
    // = 12 and just fits.
    const int last = codeLength - 1;
    if (length < 1 || start <= kPrefixDigits || start + length - 1 > last)
        return QStringLiteral("%1的位置超出了条码：%2位的条码中只能用第%3到第%4位（前两位是前缀，最后一位是校验位）。")
            .arg(name)
            .arg(codeLength)
            .arg(kPrefixDigits + 1)
            .arg(last);
    return std::nullopt;
}

} // namespace

std::optional<QString> labelRuleRefusal(const LabelRule &rule)
{
    if (rule.prefixes.isEmpty())
        return QStringLiteral("请填写条码前缀，例如 20 或 21,22。");
    for (int prefix : rule.prefixes)
        if (prefix < 20 || prefix > 29)
            return QStringLiteral("条码前缀“%1”不对：前缀只能是20到29。").arg(prefix);
    if (rule.codeLength != 13 && rule.codeLength != 18)
        return QStringLiteral("条码长度只能是13位或18位。");
    if (auto refusal = fieldRefusal(QStringLiteral("商品编码"), rule.pluStart, rule.pluLength, rule.codeLength))
        return refusal;
    const QString valueName = rule.value == LabelRule::Value::Price ? QStringLiteral("金额") : QStringLiteral("重量");
    if (auto refusal = fieldRefusal(valueName, rule.valueStart, rule.valueLength, rule.codeLength))
        return refusal;
    if (rule.pluLength > kLongestScaleCode)
        return QStringLiteral("商品编码最多%1位。").arg(kLongestScaleCode);
    if (rule.valueLength > kLongestValue)
        return QStringLiteral("%1最多%2位。").arg(valueName).arg(kLongestValue);
    // The fields may touch but not share a character: a scale code at 3 with length 5 ends before
    // a value at 8, since 3 + 5 <= 8. Either field may come first.
    const bool apart =
        rule.pluStart + rule.pluLength <= rule.valueStart || rule.valueStart + rule.valueLength <= rule.pluStart;
    if (!apart)
        return QStringLiteral("商品编码和%1的位置重叠了，请分开设置。").arg(valueName);
    // As many decimals as digits is allowed, which leaves a value below 1. The one arg(valueName)
    // fills both places marked %1.
    if (rule.valueDecimals < 0 || rule.valueDecimals > kMostDecimals || rule.valueDecimals > rule.valueLength)
        return QStringLiteral("%1的小数位数只能是0到%2位，且不能多于%1的位数。").arg(valueName).arg(kMostDecimals);
    return std::nullopt;
}

std::optional<QString> labelRuleRefusal(const LabelRule &rule, const QList<LabelRule> &others)
{
    if (auto refusal = labelRuleRefusal(rule))
        return refusal;
    // Skipping the rule's own id lets a changed rule keep its prefixes without clashing with its
    // stored row.
    for (const LabelRule &other : others)
        if (other.id != rule.id && rule.sharesCodesWith(other))
            return QStringLiteral("已有一条规则（前缀%1，%2位）读同样的条码：两条规则的前缀和长度不能重叠。")
                .arg(prefixesText(other.prefixes))
                .arg(other.codeLength);
    return std::nullopt;
}

} // namespace lb
