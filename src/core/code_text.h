#pragma once

#include <QString>

namespace lb {

// A product code never holds a line break or another control character: a pasted column
// of codes, or a cell with a line break, would make a code no scanner can give again.
bool hasControlCharacter(const QString &text);
// The text up to its first line break, its other control characters left out.
QString firstLineOf(const QString &text);

} // namespace lb
