#pragma once

#include <QDate>
#include <QList>

class QCategoryAxis;
class QChart;

namespace lb {

// The axis of days under a chart's daily bars (day i drawn at i): a label per day, per
// week (from its Monday) or per month, the finest whose labels fit the plot's width,
// chosen again whenever that width changes. A year of days leaves a day a pixel or two.
QCategoryAxis *dayAxis(QChart *chart, const QList<QDate> &days);

} // namespace lb
