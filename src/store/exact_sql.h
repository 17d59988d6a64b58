#pragma once

#include "core/decimal.h"

#include <QString>
#include <QVariant>

namespace lb {

// Stored numbers summed and changed in SQL without binary rounding: each value is taken
// in whole millionths (six decimals, more than any price, quantity or rate holds) and
// the integers are added, where SQLite's own arithmetic would add binary doubles.
constexpr qint64 kMillionths = 1000000;

// "SUM(...)" of the expression's values in whole millionths: NULL values are left out, and
// a sum over no value is NULL. A value whose millionths do not fit in 64 bits is added as
// a real number, which makes the sum a real that fromMillionths refuses; a sum that
// overflows fails the statement with SQLite's "integer overflow". Never a wrong total.
QString exactSum(const QString &expression);
// One value of the expression in whole millionths, as exactSum adds it: NULL stays NULL
// and a value beyond 64 bits stays a real number. Added to an integer with "+", an
// overflow gives a real number too, never an error.
QString exactMillionths(const QString &expression);
// An exactSum column read back; NULL reads as 0. A sum beyond the range of millionths
// throws ActionError with sumOutOfRangeText().
Decimal fromMillionths(const QVariant &sum);
// What a user is told of a sum beyond the range of millionths.
QString sumOutOfRangeText();
// A value to bind against millionths: 1.5 -> 1500000.
qint64 toMillionths(const Decimal &value);

} // namespace lb
