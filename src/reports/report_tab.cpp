/*
 * Runs a report tab around two models, one for the local till and one for the whole shop, with the
 * grid showing one of them. The query builders handed in are called only when a query starts, so
 * they see the filters as they are then. wholeShop_ decides which model is shown, loaded and
 * exported. Filters belong before addButtons, which closes the bar with a stretch.
 */
#include "reports/report_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "reports/report_columns.h"
#include "reports/shop_report_source.h"
#include "ui/data_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

ReportTab::ReportTab(QList<GridColumn> columns, int keyColumn, QString exportPrefix, QWidget *parent)
    : QWidget(parent), localResult_(new QueryModel(columns, this)),
      shopResult_(new QueryModel(wholeShopColumns(columns), this)), keyColumn_(keyColumn), grid_(new DataGrid(this)),
      exportPrefix_(std::move(exportPrefix)), bar_(new QHBoxLayout), layout_(new QVBoxLayout(this))
{
    grid_->setModel(localResult_);
    grid_->setKeyColumn(keyColumn);
    grid_->setReadOnly(true);
    // bar_ was made without a parent; adding it here gives it to the tab's layout.
    layout_->addLayout(bar_);
    layout_->addWidget(grid_, 1);
}

void ReportTab::addFilter(QWidget *control, const QString &caption)
{
    if (!caption.isEmpty())
        bar_->addWidget(new QLabel(caption, this));
    bar_->addWidget(control);
}

void ReportTab::addButtons(const char *queryName, const char *exportName)
{
    auto *query = new QPushButton(QStringLiteral("查询"), this);
    query->setObjectName(QLatin1String(queryName));
    auto *exportButton = new QPushButton(QStringLiteral("导出xls"), this);
    exportButton->setObjectName(QLatin1String(exportName));
    for (QPushButton *b : {query, exportButton}) {
        // In a dialog, push buttons are auto-default, and Return in a filter field would also
        // click one of them.
        b->setAutoDefault(false);
        bar_->addWidget(b);
    }
    bar_->addStretch(1);
    connect(query, &QPushButton::clicked, this, &ReportTab::runQuery);
    connect(exportButton, &QPushButton::clicked, this, &ReportTab::exportResult);
}

void ReportTab::addBelowGrid(QWidget *widget)
{
    layout_->addWidget(widget);
}

void ReportTab::setWholeShop(bool wholeShop)
{
    // Without a shop query the tab stays local, so runQuery does not call an empty function.
    wholeShop_ = wholeShop && makeShopQuery_;
    grid_->setModel(result());
    // "收银台" comes first: every other column moves one to the right.
    grid_->setKeyColumn(wholeShop_ ? keyColumn_ + 1 : keyColumn_);
}

void ReportTab::runQuery()
{
    runAction([this] {
        if (wholeShop_) {
            shopResult_->load(std::make_shared<ShopReportSource>(makeShopQuery_()));
            return;
        }
        // A builder that throws does so before load, so the earlier result stays.
        const ReportQuery query = makeQuery_();
        localResult_->load(query.sql, query.values, query.footers);
    });
}

void ReportTab::exportResult()
{
    // Exports what was loaded last, whatever the filters say now.
    runAction([this] { ExportToSpreadsheet(exportPrefix_, *result()); });
}

} // namespace lb
