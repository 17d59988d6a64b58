#pragma once

#include <QList>
#include <QScrollArea>

class QChart;
class QChartView;
class QGridLayout;

namespace lb {

// The charts of "销售图表" in a scrolled area: the first `wide` ones each across the whole
// width, the others two by two. Every row takes at least half the visible height, so that
// two rows of charts show at any size of the window, and as much as its charts need to
// draw their labels whole (each chart's minimum height).
class ChartGrid : public QScrollArea {
public:
    ChartGrid(const QList<QChart *> &charts, int wide, QWidget *parent = nullptr);

    const QList<QChartView *> &views() const { return views_; }
    // The view takes the chart and gives up the one it held.
    void setChart(int view, QChart *chart);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void fitRows();

    QGridLayout *grid_;
    QList<QChartView *> views_;
};

} // namespace lb
