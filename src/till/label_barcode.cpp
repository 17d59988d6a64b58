/*
 * Takes apart the 13-character barcodes from label scales and recognises the short codes of
 * weighed goods, working on the text alone.
 */
#include "till/label_barcode.h"

#include "core/action_error.h"

namespace lb {
namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool isLabelBarcode(const QString &code)
{
    return code.size() == 13 && code.startsWith(QLatin1String("22"));
}

LabelBarcode parseLabelBarcode(const QString &code)
{
    // 2212345012504 gives the scale code 12345 and the price part 01250, which is 1250 fen or 12.5
    // yuan.
    const QString scale = code.mid(2, 5);
    const QString price = code.mid(7, 5);
    for (const QString &part : {scale, price})
        if (!allDigits(part))
            throw ActionError(QStringLiteral("条码“%1”中的“%2”不是有效的数字！").arg(code, part));
    return {QString::number(scale.toInt()), Decimal(price.toInt()) / Decimal(100)};
}

bool isScaleCode(const QString &code)
{
    if (!allDigits(code))
        return false;
    // Zeros in front do not count: 00012 leaves two digits and passes, 1000 leaves four and fails.
    qsizetype firstSignificant = 0;
    while (firstSignificant < code.size() && code[firstSignificant] == u'0')
        ++firstSignificant;
    return code.size() - firstSignificant <= 3;
}

} // namespace lb
