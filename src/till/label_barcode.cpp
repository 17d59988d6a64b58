/*
 * Reads label-scale barcodes and classifies typed codes by their digits. A rule says where the
 * scale code and the value stand; readLabelBarcode cuts them out, and labelQuantity then turns the
 * value into the quantity sold at the product's price.
 */
#include "till/label_barcode.h"

#include "core/action_error.h"

namespace lb {
namespace {

// Accepts only 0 to 9, not the digits of other scripts that QChar::isDigit would allow, since the
// arithmetic below subtracts u'0'. Empty text is refused.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

Decimal powerOfTen(int exponent)
{
    Decimal power = 1;
    for (int i = 0; i < exponent; ++i)
        power = power * Decimal(10);
    return power;
}

void checkTheCheckDigit(const QString &code)
{
    const std::optional<int> expected = eanCheckDigit(QStringView(code).chopped(1));
    if (!expected || code.back() != QChar(u'0' + *expected))
        throw ActionError(
            QStringLiteral("条码“%1”的校验位不对，可能扫错了或标签损坏：请重新扫描，或输入商品编码。").arg(code));
}

} // namespace

LabelBarcode readLabelBarcode(const LabelRule &rule, const QString &code)
{
    // Rule positions count from 1, mid from 0. With the scale code at 3 and the value at 8, five
    // digits each and two decimals, 2200012012505 gives 00012 and 01250, so scale code 12 and
    // value 12.50.
    const QString scale = code.mid(rule.pluStart - 1, rule.pluLength);
    const QString value = code.mid(rule.valueStart - 1, rule.valueLength);
    for (const QString &part : {scale, value})
        if (!allDigits(part))
            throw ActionError(QStringLiteral("条码“%1”中的“%2”不是有效的数字！").arg(code, part));
    if (rule.checkDigit)
        checkTheCheckDigit(code);
    return {QString::number(scale.toLongLong()), rule.value, Decimal(value.toLongLong()) / powerOfTen(rule.valueDecimals)};
}

Decimal labelQuantity(const LabelBarcode &label, const Decimal &price)
{
    if (label.kind == LabelRule::Value::Weight)
        return label.value;
    if (price.isZero())
        throw ActionError(QStringLiteral("称重商品：%1 的售价为0，无法按标签金额计算数量！").arg(label.scaleCode));
    // A label of 12.50 for a product priced 5 sells 2.5. The zero price is refused above because
    // it would be the divisor.
    return label.value / price;
}

std::optional<int> eanCheckDigit(QStringView digitsBeforeIt)
{
    if (!allDigits(digitsBeforeIt))
        return std::nullopt;
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digitsBeforeIt.size() - 1; i >= 0; --i) {
        sum += (digitsBeforeIt[i].unicode() - u'0') * weight;
        weight = 4 - weight;
    }
    // For 220001201250 the weighted sum is 25, which gives 5. The outer remainder turns 10 into 0
    // when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

bool isScaleCode(const QString &code)
{
    if (!allDigits(code))
        return false;
    // Counting digits after the leading zeros avoids converting a long code to a number: 0012 and
    // 999 pass, 1000 does not.
    qsizetype firstSignificant = 0;
    while (firstSignificant < code.size() && code[firstSignificant] == u'0')
        ++firstSignificant;
    return code.size() - firstSignificant <= 3;
}

} // namespace lb
