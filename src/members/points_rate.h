#pragma once

#include <QString>

namespace lb {

// The points rate prt.jf as the points panel shows it (plain number text). Throws ActionError.
QString pointsRateText();
// Stores the trimmed text as the points rate; returns the message when it is not a
// number (nothing stored), empty when stored. Throws ActionError.
QString savePointsRate(const QString &text);

} // namespace lb
