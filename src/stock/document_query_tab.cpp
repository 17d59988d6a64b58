/*
 * Lists stock documents between two days and passes on the id of the one double-clicked. The
 * constructor runs no query; Button11Click fills list_, which the grid shows and Button12Click
 * exports.
 */
#include "stock/document_query_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "stock/list_tab_layout.h"
#include "stock/stock_columns.h"
#include "stock/stock_queries.h"
#include "ui/data_grid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace lb {

DocumentQueryTab::DocumentQueryTab(QWidget *parent)
    : QWidget(parent), from_(namedDayPicker(QStringLiteral("DateTimePicker3"), this)),
      to_(namedDayPicker(QStringLiteral("DateTimePicker4"), this)), list_(new QueryModel(documentColumns(), this)),
      grid_(new DataGrid(this))
{
    grid_->setObjectName(QStringLiteral("DBGridEh4"));
    grid_->setModel(list_);
    grid_->setKeyColumn(1);

    auto *bar = new QHBoxLayout;
    addDayRange(bar, from_, to_);
    const QueryButtons buttons = layOutListTab(this, bar, grid_, QStringLiteral("Button11"), QStringLiteral("Button12"));

    connect(buttons.query, &QPushButton::clicked, this, &DocumentQueryTab::Button11Click);
    connect(buttons.exportButton, &QPushButton::clicked, this, &DocumentQueryTab::Button12Click);
    // The id is read from the model by field name, so the signal does not depend on the order of
    // the grid's columns. What to do with it is left to whoever connects to documentChosen.
    connect(grid_->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit documentChosen(list_->value(index.row(), QStringLiteral("id"))); });
}

// Both days are read at the click; changing a picker alone leaves the list as it was.
void DocumentQueryTab::Button11Click()
{
    runAction([this] {
        const ListQuery query = documentQuery(from_->date(), to_->date());
        list_->load(query.sql, query.values);
    });
}

// Exports list_ as last loaded, without asking again, so days picked since the last query have no
// effect on it.
void DocumentQueryTab::Button12Click()
{
    ExportToSpreadsheet(QStringLiteral("单据信息"), *list_);
}

} // namespace lb
