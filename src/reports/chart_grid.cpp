/*
 * Wraps each chart in its own view, lays the views out in a grid inside a scroll area, and keeps
 * their minimum heights in step with the viewport and the charts. fitRows does the sizing; it runs
 * at construction, after a chart is replaced and when the viewport is resized.
 */
#include "reports/chart_grid.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGridLayout>
#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// Below this a chart's title, axes and legend leave its plot too little room.
constexpr int kLeastWidth = 420;
constexpr int kLeastHeight = 220;

} // namespace

ChartGrid::ChartGrid(const QList<QChart *> &charts, int wide, QWidget *parent)
    : QScrollArea(parent), grid_(new QGridLayout(new QWidget))
{
    int row = 0;
    int column = 0;
    for (QChart *chart : charts) {
        auto *view = new QChartView(chart, grid_->parentWidget());
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumWidth(kLeastWidth);
        if (views_.size() < wide) {
            grid_->addWidget(view, row++, 0, 1, 2);
        } else {
            grid_->addWidget(view, row, column);
            // Column 0 keeps the row and column 1 moves on: after three wide views the next ones
            // land at (3,0), (3,1) and (4,0).
            row += column;
            column = 1 - column;
        }
        views_ << view;
    }
    setWidgetResizable(true);
    setWidget(grid_->parentWidget());
    fitRows();
}

void ChartGrid::setChart(int view, QChart *chart)
{
    QChart *old = views_[view]->chart();
    views_[view]->setChart(chart);
    // QChartView leaves the replaced chart to its caller, so it is freed here, once the view has
    // let go of it.
    delete old;
    fitRows();
}

bool ChartGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fitRows();
    return QScrollArea::viewportEvent(event);
}

void ChartGrid::fitRows()
{
    const QMargins margins = grid_->contentsMargins();
    const int spacing = std::max(0, grid_->verticalSpacing());
    // A viewport 600 high with margins of 9 and a spacing of 6 gives (600 - 18 - 6) / 2 = 288.
    const int half = (viewport()->height() - margins.top() - margins.bottom() - spacing) / 2;
    for (QChartView *view : views_) {
        const int needed = int(std::ceil(view->chart()->minimumHeight()));
        view->setMinimumHeight(std::max({kLeastHeight, half, needed}));
    }
}

} // namespace lb
