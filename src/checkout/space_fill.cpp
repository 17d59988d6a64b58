/*
 * Supplies the padding that column() and padded() put beside receipt texts.
 */
#include "checkout/space_fill.h"

namespace lb {

QString SpaceFill(qsizetype length, qsizetype width)
{
    return length < width ? QString(width - length, QLatin1Char(' ')) : QString();
}

} // namespace lb
