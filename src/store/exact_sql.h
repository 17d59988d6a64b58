#pragma once

#include "core/decimal.h"

#include <QString>
#include <QVariant>

namespace lb {

// Stored numbers summed and changed in SQL without binary rounding: each value is taken
// in whole millionths (six decimals, more than any price, quantity or rate holds) and
// the integers are added, where SQLite's own arithmetic would add binary doubles.
constexpr qint64 kMillionths = 1000000;

// "SUM(CAST(ROUND((expression) * 1000000) AS INTEGER))": NULL values are left out, and a
// sum over no value is NULL.
QString exactSum(const QString &expression);
// An exactSum column read back; NULL reads as 0.
Decimal fromMillionths(const QVariant &sum);
// A value to bind against millionths: 1.5 -> 1500000.
qint64 toMillionths(const Decimal &value);

} // namespace lb
