#pragma once

#include "reports/chart_figures.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QChartView;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSqlDatabase;

namespace lb {

class BackgroundRead;
class ChartGrid;
class QueryModel;

// "销售图表": the charts of the sales within the time range of its two pickers. "查询"
// reads the figures (chart_figures) in the background on read-only connections of their
// own, "正在统计，请稍候…" showing meanwhile; each chart is drawn as its figures arrive.
// Another "查询" or closing the tab drops a read under way. "保存图片" saves the charts as
// a picture, "导出xls" exports the figures behind them. A click on a day's bar asks for
// that day's sales journal (dayChosen).
class ChartTab : public QWidget {
    Q_OBJECT

public:
    explicit ChartTab(QWidget *parent = nullptr);
    ~ChartTab() override;

    QDateTimeEdit *from() const { return from_; }
    QDateTimeEdit *to() const { return to_; }
    // The charts, laid out as "保存图片" saves them.
    QWidget *charts() const;
    const QList<QChartView *> &views() const;
    // Every figure of the last query, once all of them are in.
    const std::optional<ChartFigures> &figures() const { return figures_; }
    bool isBusy() const { return reads_[SalesPart] || reads_[ProductsPart]; }

    void runQuery();
    void saveImage();
    void exportFigures();

signals:
    void dayChosen(const QDate &day);
    // A query's reads ended: its figures are shown, or its failure was told.
    void readEnded();

private:
    // Two reads: the product ranking groups every product sold in the range, far more
    // rows than the rest, which is drawn as soon as it is read.
    enum Part { SalesPart, ProductsPart };
    struct Outcome {
        std::optional<ChartFigures> figures;
        QString error;
    };
    void startRead(int part, const std::function<void(const QSqlDatabase &, ChartFigures &)> &read);
    void take(int part, const Outcome &outcome);
    void showSales(const ChartFigures &figures);
    void showProducts(const ChartFigures &figures);
    void cancelReads();
    void setBusy(bool busy);

    QDateTimeEdit *from_;
    QDateTimeEdit *to_;
    QLabel *busy_;
    ChartGrid *grid_;
    QueryModel *table_;
    std::optional<ChartFigures> figures_;
    ChartFigures reading_; // the parts read so far
    std::shared_ptr<BackgroundRead> reads_[2];
    quint64 queries_ = 0; // tells a result which query it belongs to
};

} // namespace lb
