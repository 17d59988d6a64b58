#include "reports/chart_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "reports/chart_figure_table.h"
#include "reports/chart_image.h"
#include "reports/chart_views.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "ui/form_controls.h"
#include "ui/query_model.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lb {
namespace {

enum View { DailyAmount, DailyCount, Hours, Payments, TopAmount, TopProfit, Categories, ViewCount };

QString viewTitle(int view)
{
    switch (view) {
    case DailyAmount: return dailyAmountTitle();
    case DailyCount: return dailyCountTitle();
    case Hours: return hourTitle();
    case Payments: return paymentTitle();
    case TopAmount: return topAmountTitle();
    case TopProfit: return topProfitTitle();
    default: return categoryTitle();
    }
}

} // namespace

ChartTab::ChartTab(QWidget *parent)
    : QWidget(parent), from_(namedTimeEdit(QStringLiteral("chartFrom"), this)),
      to_(namedTimeEdit(QStringLiteral("chartTo"), this)),
      busy_(new QLabel(QStringLiteral("正在统计，请稍候…"), this)), charts_(new QWidget),
      table_(new QueryModel({}, this))
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(from_);
    addLabelled(bar, QStringLiteral("至"), to_);
    QPushButton *query = namedButton(QStringLiteral("chartQuery"), QStringLiteral("查询"), this);
    QPushButton *save = namedButton(QStringLiteral("chartSaveImage"), QStringLiteral("保存图片"), this);
    QPushButton *exportButton = namedButton(QStringLiteral("chartExport"), QStringLiteral("导出xls"), this);
    for (QPushButton *button : {query, save, exportButton})
        bar->addWidget(button);
    bar->addWidget(busy_);
    bar->addStretch(1);
    busy_->hide();

    auto *grid = new QGridLayout(charts_);
    for (int view = 0; view < ViewCount; ++view) {
        auto *chartView = new QChartView(emptyChart(viewTitle(view)), charts_);
        chartView->setRenderHint(QPainter::Antialiasing);
        chartView->setMinimumSize(420, 320);
        grid->addWidget(chartView, view / 2, view % 2);
        views_ << chartView;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(charts_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    connect(query, &QPushButton::clicked, this, &ChartTab::runQuery);
    connect(save, &QPushButton::clicked, this, &ChartTab::saveImage);
    connect(exportButton, &QPushButton::clicked, this, &ChartTab::exportFigures);
}

ChartTab::~ChartTab()
{
    if (reading_)
        reading_->cancel();
}

void ChartTab::runQuery()
{
    runAction([this] {
        if (reading_)
            reading_->cancel();
        Store::throwIfClosed();
        const TimeBounds bounds{from_->dateTime(), to_->dateTime()};
        reading_ = BackgroundRead::start<Outcome>(
            Store::database().databaseName(),
            [bounds](const QSqlDatabase &db) {
                try {
                    return Outcome{readChartFigures(db, bounds), {}};
                } catch (const ActionError &e) {
                    return Outcome{std::nullopt, e.text()};
                }
            },
            [](const QSqlError &why) { return Outcome{std::nullopt, Store::failureText(why)}; }, this,
            [this](const Outcome &outcome) { take(outcome); });
        setBusy(true);
    });
}

void ChartTab::take(const Outcome &outcome)
{
    reading_.reset();
    setBusy(false);
    runAction([&] {
        if (!outcome.figures)
            throw ActionError(outcome.error);
        showFigures(*outcome.figures);
    });
    emit readEnded();
}

void ChartTab::showFigures(const ChartFigures &figures)
{
    figures_ = figures;
    const auto chooseDay = [this](int day) {
        if (figures_ && day >= 0 && day < figures_->days.size())
            emit dayChosen(figures_->days[day].day);
    };
    setChart(DailyAmount, dailyAmountChart(figures.days, chooseDay));
    setChart(DailyCount, dailyCountChart(figures.days, chooseDay));
    setChart(Hours, hourChart(figures.hours));
    setChart(Payments, paymentChart(figures.payments));
    setChart(TopAmount, topAmountChart(figures.products.byAmount));
    setChart(TopProfit, topProfitChart(figures.products.byProfit));
    setChart(Categories, categoryChart(figures.categories));
    table_->setRecords(chartFigureFields(), chartFigureRows(figures));
}

void ChartTab::setChart(int view, QChart *chart)
{
    QChart *old = views_[view]->chart();
    views_[view]->setChart(chart);
    delete old; // the view gives up the chart it held
}

void ChartTab::setBusy(bool busy)
{
    busy_->setVisible(busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ChartTab::saveImage()
{
    runAction([this] { saveChartsImage(charts_); });
}

void ChartTab::exportFigures()
{
    runAction([this] { ExportToSpreadsheet(QStringLiteral("销售图表"), *table_); });
}

} // namespace lb
