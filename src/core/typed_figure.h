#pragma once

#include "core/decimal.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace lb {

// What a typed number counts; its word heads the message for a figure out of range.
enum class Figure { Amount, Quantity, Points, Rate };

// Every number a person types is kept within ±9999999.99: no shop sells, counts or grants
// more in one entry, and the store's exact sums of such figures stay within their range.

// The refusal for a number beyond that range, e.g. "金额超出范围（最大9999999.99）"; none within.
std::optional<QString> figureRefusal(const Decimal &value, Figure figure);

// The same for text that is a number beyond that range;
// none for a number within it or text that is not a number.
std::optional<QString> typedFigureRefusal(QStringView text, Figure figure);

// A number typed into a form: none when the text is not a number (each form refuses that in
// its own words). A number beyond the range throws ActionError with typedFigureRefusal's text.
std::optional<Decimal> parseTypedFigure(QStringView text, Figure figure);

} // namespace lb
