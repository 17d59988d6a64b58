#pragma once

#include <QList>

class QValueAxis;

namespace lb {

// A chart's value axis over every figure it draws (bars and lines alike): from zero, or
// the lowest figure below it, to the first round step at or past the highest, in three
// to six whole steps; an axis of figures under 4 reaches 4, a tick at each. Numbers
// grouped in thousands ("1,000,000").
QValueAxis *valueAxisOver(const QList<double> &values);

} // namespace lb
