#pragma once

#include "reports/report_queries.h"
#include "reports/shop_report_queries.h"
#include "ui/query_model.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace lb {

class DataGrid;

// One report tab: a query bar of filters, a "查询" that runs the tab's query into its
// grid, and a "导出xls" that hands the loaded result to the export. The result stays
// loaded until "查询" is pressed again. With a whole-shop query the tab holds a second
// result, over the shop server with "收银台" first, shown while setWholeShop(true).
class ReportTab : public QWidget {
    Q_OBJECT

public:
    ReportTab(QList<GridColumn> columns, int keyColumn, QString exportPrefix, QWidget *parent = nullptr);

    // The query bar, left to right: a control with an optional caption before it.
    void addFilter(QWidget *control, const QString &caption = QString());
    // Ends the bar with the two buttons, under their object names.
    void addButtons(const char *queryName, const char *exportName);
    // Builds the statement from the filters; may throw ActionError (nothing is run then).
    void setQuery(std::function<ReportQuery()> makeQuery) { makeQuery_ = std::move(makeQuery); }
    // The same report over the whole shop, from the same filters.
    void setShopQuery(std::function<ShopReportQuery()> makeQuery) { makeShopQuery_ = std::move(makeQuery); }
    // A control under the grid (the category legend).
    void addBelowGrid(QWidget *widget);

    // Which result the grid shows, "查询" loads and "导出xls" writes; each stays loaded.
    void setWholeShop(bool wholeShop);
    bool isWholeShop() const { return wholeShop_; }

    // The result shown.
    QueryModel *result() const { return wholeShop_ ? shopResult_ : localResult_; }
    DataGrid *grid() const { return grid_; }

    void runQuery();
    void exportResult();

private:
    QueryModel *localResult_;
    QueryModel *shopResult_;
    int keyColumn_;
    bool wholeShop_ = false;
    DataGrid *grid_;
    QString exportPrefix_;
    std::function<ReportQuery()> makeQuery_;
    std::function<ShopReportQuery()> makeShopQuery_;
    QHBoxLayout *bar_;
    QVBoxLayout *layout_;
};

} // namespace lb
