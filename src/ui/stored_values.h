#pragma once

#include <QString>
#include <QVariant>

namespace lb {

// True for a stored value that is a number (whole or not).
bool isNumberValue(const QVariant &value);

// Nulls first, then numbers by value, then texts by code point: the order SQLite's
// ORDER BY gives, so that a sort in memory and a sort by query agree.
bool storedLessThan(const QVariant &a, const QVariant &b);

// Text of a stored value as a grid shows it: numbers in plain number text.
QString displayText(const QVariant &value);

} // namespace lb
