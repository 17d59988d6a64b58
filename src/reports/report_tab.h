#pragma once

#include "reports/report_queries.h"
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
// loaded until "查询" is pressed again.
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
    // A control under the grid (the category legend).
    void addBelowGrid(QWidget *widget);

    QueryModel *result() const { return result_; }
    DataGrid *grid() const { return grid_; }

    void runQuery();
    void exportResult();

private:
    QueryModel *result_;
    DataGrid *grid_;
    QString exportPrefix_;
    std::function<ReportQuery()> makeQuery_;
    QHBoxLayout *bar_;
    QVBoxLayout *layout_;
};

} // namespace lb
