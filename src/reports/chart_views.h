#pragma once

#include "reports/chart_figures.h"

#include <QString>
#include <functional>

class QChart;

namespace lb {

// The charts of "销售图表", drawn from their figures. Hovering a bar, a point of a line or
// a slice shows its exact figure as a tooltip. A chart that needs more than the least
// height to draw its labels whole says so by its minimum height.

// A chart before the first query: its title and what to do.
QChart *emptyChart(const QString &title);
// Each day's bar of the range with the period before as a line; a click on a bar gives
// its day's position in `days`.
QChart *dailyAmountChart(const QList<DayFigure> &days, const std::function<void(int day)> &clicked);
QChart *dailyCountChart(const QList<DayFigure> &days, const std::function<void(int day)> &clicked);
QChart *hourChart(const QList<SalesFigure> &hours);
// Horizontal bars, the first product at the top, named up to a readable width; the tooltip
// tells the code and the whole name.
QChart *topAmountChart(const QList<ProductFigure> &products);
QChart *topProfitChart(const QList<ProductFigure> &products);
// A slice per category with a positive amount, each of its own colour, its share of the
// whole on the slice where it fits and in the legend beside the category.
// The title tells the share sold under promotions where it is not empty.
QChart *categoryChart(const QList<CategoryFigure> &categories, const QString &promotionShare = QString());
QChart *paymentChart(const PaymentMix &payments);

// The titles, in the order the tab lays the charts out.
QString dailyAmountTitle();
QString dailyCountTitle();
QString hourTitle();
QString topAmountTitle();
QString topProfitTitle();
QString categoryTitle();
QString paymentTitle();

} // namespace lb
