/*
 * Runs a query over the chosen time range as two background reads and draws each part's charts
 * when it arrives. runQuery drops earlier reads, raises queries_ and starts both parts; startRead
 * has each Outcome handed to take, which shows it or tells its error. reading_ gathers the parts
 * in the meantime, and take copies it to figures_ and the export table once neither slot of reads_
 * holds a read.
 */
#include "reports/chart_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "reports/chart_figure_table.h"
#include "reports/chart_grid.h"
#include "reports/chart_image.h"
#include "reports/chart_views.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "ui/form_controls.h"
#include "ui/query_model.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace lb {
namespace {

// The charts of many bars first (those before Payments), each across the whole width; then
// two by two.
enum View { DailyAmount, DailyCount, Hours, Payments, Categories, TopAmount, TopProfit, ViewCount };

QString viewTitle(int view)
{
    switch (view) {
    case DailyAmount:
        return dailyAmountTitle();
    case DailyCount:
        return dailyCountTitle();
    case Hours:
        return hourTitle();
    case Payments:
        return paymentTitle();
    case Categories:
        return categoryTitle();
    case TopAmount:
        return topAmountTitle();
    default:
        return topProfitTitle();
    }
}

} // namespace

ChartTab::ChartTab(QWidget *parent)
    : QWidget(parent), from_(namedTimeEdit(QStringLiteral("chartFrom"), this)),
      to_(namedTimeEdit(QStringLiteral("chartTo"), this)), busy_(new QLabel(QStringLiteral("正在统计，请稍候…"), this)),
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

    QList<QChart *> charts;
    // The charts go in by enum order, which is what lets setChart take a View as its index later.
    for (int view = 0; view < ViewCount; ++view)
        charts << emptyChart(viewTitle(view));
    // Payments is 3, which is also the number of views before it, so the first three charts get
    // the whole width.
    grid_ = new ChartGrid(charts, Payments, this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    connect(query, &QPushButton::clicked, this, &ChartTab::runQuery);
    connect(save, &QPushButton::clicked, this, &ChartTab::saveImage);
    connect(exportButton, &QPushButton::clicked, this, &ChartTab::exportFigures);
}

ChartTab::~ChartTab()
{
    cancelReads();
}

QWidget *ChartTab::charts() const
{
    // The widget inside the scroll area, not the area itself, so charts scrolled out of sight
    // belong to it too.
    return grid_->widget();
}

const QList<QChartView *> &ChartTab::views() const
{
    return grid_->views();
}

void ChartTab::cancelReads()
{
    // Each slot is emptied before its read is cancelled, so isBusy no longer counts that read; the
    // local pointer keeps it alive through the call.
    for (std::shared_ptr<BackgroundRead> &read : reads_)
        if (const std::shared_ptr<BackgroundRead> running = std::exchange(read, nullptr))
            running->cancel();
}

void ChartTab::runQuery()
{
    runAction([this] {
        cancelReads();
        // Raised before startRead copies it into the callbacks: a result of query 1 arriving when
        // this is 2 is ignored.
        ++queries_;
        Store::throwIfClosed();
        const TimeBounds bounds{from_->dateTime(), to_->dateTime()};
        figures_.reset();
        table_->close(); // nothing to export until every figure of the new range is in
        // Starts from empty parts, so nothing of the former range mixes in; the bounds are set
        // here because showSales and showProducts copy only their own figures.
        reading_ = ChartFigures{bounds, {}, {}, {}, {}, {}};
        startRead(SalesPart, [bounds](const QSqlDatabase &db, ChartFigures &figures) {
            figures.days = salesPerDay(db, bounds);
            figures.hours = salesPerHour(db, bounds);
            figures.categories = categoryShares(db, bounds);
            figures.payments = paymentMix(db, bounds);
            figures.promotions = promotionSales(db, bounds);
        });
        startRead(ProductsPart,
                  [bounds](const QSqlDatabase &db, ChartFigures &figures) { figures.products = topProducts(db, bounds); });
        setBusy(true);
    });
}

// Starts one part's read and keeps its handle in reads_[part]. An ActionError thrown while reading
// and a QSqlError both become the text of an Outcome without figures, so take handles every
// failure in one way. The read function gets a fresh ChartFigures and fills in only its own part.
void ChartTab::startRead(int part, const std::function<void(const QSqlDatabase &, ChartFigures &)> &read)
{
    reads_[part] = BackgroundRead::start<Outcome>(
        Store::database().databaseName(),
        [read](const QSqlDatabase &db) {
            try {
                ChartFigures figures;
                read(db, figures);
                return Outcome{figures, {}};
            } catch (const ActionError &e) {
                return Outcome{std::nullopt, e.text()};
            }
        },
        [](const QSqlError &why) {
            return Outcome{std::nullopt, Store::failureText(why)};
        },
        this,
        [this, part, query = queries_](const Outcome &outcome) {
            if (query == queries_) // else a later query took over after this was handed back
                take(part, outcome);
        });
}

void ChartTab::take(int part, const Outcome &outcome)
{
    // Cleared first, so that the test for reads still under way below sees only the other part.
    reads_[part].reset();
    const bool shown = runAction([&] {
        if (!outcome.figures)
            throw ActionError(outcome.error);
        if (part == SalesPart)
            showSales(*outcome.figures);
        else
            showProducts(*outcome.figures);
    });
    // Cancelling also empties the other slot, so the test below does not return and the busy state
    // ends at once, without waiting for the second part.
    if (!shown)
        cancelReads(); // one failure told is enough
    // When the sales arrive first, their charts are drawn and this returns; the products then find
    // both slots empty and go on to end the query.
    if (reads_[SalesPart] || reads_[ProductsPart])
        return;
    setBusy(false);
    if (shown) {
        figures_ = reading_;
        table_->setRecords(chartFigureFields(), chartFigureRows(reading_));
    }
    emit readEnded();
}

void ChartTab::showSales(const ChartFigures &figures)
{
    // Copied field by field: the products in this part are empty, and assigning the whole would
    // wipe a ranking that had arrived earlier.
    reading_.days = figures.days;
    reading_.hours = figures.hours;
    reading_.categories = figures.categories;
    reading_.payments = figures.payments;
    reading_.promotions = figures.promotions;
    // The days stay with their charts: a later read does not change what a click means.
    const QList<DayFigure> days = figures.days;
    const auto chooseDay = [this, days](int day) {
        // The index comes from the clicked bar: with 7 days, 0 to 6 give a date, while -1 or 7
        // does nothing.
        if (day >= 0 && day < days.size())
            emit dayChosen(days[day].day);
    };
    grid_->setChart(DailyAmount, dailyAmountChart(days, chooseDay));
    grid_->setChart(DailyCount, dailyCountChart(days, chooseDay));
    grid_->setChart(Hours, hourChart(figures.hours));
    grid_->setChart(Payments, paymentChart(figures.payments));
    grid_->setChart(Categories, categoryChart(figures.categories, promotionShareText(figures.promotions)));
}

void ChartTab::showProducts(const ChartFigures &figures)
{
    // Only the ranking is taken over, as the sales fields are empty in this part and reading_ may
    // already hold them.
    reading_.products = figures.products;
    grid_->setChart(TopAmount, topAmountChart(figures.products.byAmount));
    grid_->setChart(TopProfit, topProfitChart(figures.products.byProfit));
}

// Shows or hides the notice and the busy cursor together; unsetCursor returns the tab to its
// parent's cursor instead of forcing an arrow.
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
    runAction([this] { saveChartsImage(grid_->widget()); });
}

void ChartTab::exportFigures()
{
    // Exports from table_, which runQuery closes and take fills again, so the rows belong to a
    // finished query and not to the charts drawn so far.
    runAction([this] { ExportToSpreadsheet(QStringLiteral("销售图表"), *table_); });
}

} // namespace lb
