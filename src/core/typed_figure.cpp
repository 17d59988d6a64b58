/*
 * Checks typed figures against one shared limit, whatever the Figure; the kind only picks the word
 * in the message. Out of range is a refusal, while text that is no number is not: it passes the
 * check and parseTypedFigure returns nullopt, leaving the message to the caller.
 */
#include "core/typed_figure.h"

#include "core/action_error.h"

#include <QLocale>
#include <cmath>

namespace lb {
namespace {

Decimal largestTypedFigure()
{
    // 9999999.99, kept as an exact fraction; the negative limit mirrors it.
    return Decimal::fraction(999999999, 100);
}

QString outOfRangeText(Figure figure)
{
    QString word;
    switch (figure) {
    case Figure::Amount:
        word = QStringLiteral("金额");
        break;
    case Figure::Quantity:
        word = QStringLiteral("数量");
        break;
    case Figure::Points:
        word = QStringLiteral("积分");
        break;
    case Figure::Rate:
        word = QStringLiteral("比例");
        break;
    }
    return QStringLiteral("%1超出范围（最大%2）").arg(word, largestTypedFigure().toFixed(2));
}

// Plain number text too long for Decimal ("1e50", forty nines) is still a number, only a
// far too large one: it gets the range message, not the form's "not a number".
bool isHugeNumberText(QStringView text)
{
    for (QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'e' && c != u'E' && c != u'+' && c != u'-')
            return false;
    // Text that does not read, such as 1-2, gives 0 and so is not huge.
    return std::abs(QLocale::c().toDouble(text)) > largestTypedFigure().toDouble();
}

} // namespace

std::optional<QString> figureRefusal(const Decimal &value, Figure figure)
{
    const Decimal largest = largestTypedFigure();
    // The limit itself is allowed: 9999999.99 passes and 10000000 is refused.
    if (value > largest || value < -largest)
        return outOfRangeText(figure);
    return std::nullopt;
}

std::optional<QString> typedFigureRefusal(QStringView text, Figure figure)
{
    const QStringView trimmed = text.trimmed();
    if (const std::optional<Decimal> number = Decimal::parse(trimmed))
        return figureRefusal(*number, figure);
    if (isHugeNumberText(trimmed))
        return outOfRangeText(figure);
    return std::nullopt;
}

std::optional<Decimal> parseTypedFigure(QStringView text, Figure figure)
{
    if (const std::optional<QString> refusal = typedFigureRefusal(text, figure))
        throw ActionError(*refusal);
    return Decimal::parse(text.trimmed());
}

} // namespace lb
