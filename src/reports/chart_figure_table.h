#pragma once

#include "reports/chart_figures.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace lb {

// The figures behind the charts as one table, for "导出xls": a row per bar or slice,
// named by its chart and item, with the figures it has (others left empty).
QStringList chartFigureFields();
QList<QList<QVariant>> chartFigureRows(const ChartFigures &figures);

// Texts the charts and the table share.
QString hourLabel(int hour);                        // "09时"
QString productLabel(const ProductFigure &product); // name, else the code

} // namespace lb
