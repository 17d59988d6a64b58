/*
 * Shows stock movements in one list that is filled in two ways: Button8Click queries by the tab's
 * four filters, showDocumentLines by a document id alone. Each load replaces the other's rows, and
 * the export takes whichever came last.
 */
#include "stock/movement_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "products/category_box.h"
#include "stock/list_tab_layout.h"
#include "stock/stock_columns.h"
#include "stock/stock_queries.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

MovementTab::MovementTab(QWidget *parent)
    : QWidget(parent), search_(namedLineEdit(QStringLiteral("Edit13"), this)),
      category_(namedCategoryBox(QStringLiteral("ComboBox5"), this)),
      from_(namedDayPicker(QStringLiteral("DateTimePicker1"), this)),
      to_(namedDayPicker(QStringLiteral("DateTimePicker2"), this)), list_(new QueryModel(movementColumns(), this)),
      grid_(new DataGrid(this))
{
    grid_->setObjectName(QStringLiteral("DBGridEh3"));
    grid_->setModel(list_);
    grid_->setKeyColumn(2);

    auto *bar = new QHBoxLayout;
    addLabelled(bar, QStringLiteral("输入商品条码/名称"), search_);
    addLabelled(bar, QStringLiteral("类别"), category_);
    addDayRange(bar, from_, to_);
    const QueryButtons buttons = layOutListTab(this, bar, grid_, QStringLiteral("Button8"), QStringLiteral("Button9"));

    // Enter in the search field does the same as the query button; a change of category or day
    // waits for one of the two.
    connect(search_, &QLineEdit::returnPressed, this, &MovementTab::Button8Click);
    connect(buttons.query, &QPushButton::clicked, this, &MovementTab::Button8Click);
    connect(buttons.exportButton, &QPushButton::clicked, this, &MovementTab::Button9Click);
}

// All four filters are read together at the click, and an error raised while building or loading
// the query ends the action inside runAction.
void MovementTab::Button8Click()
{
    runAction([this] {
        const ListQuery query = movementQuery(search_->text(), category_->currentText(), from_->date(), to_->date());
        list_->load(query.sql, query.values);
    });
}

// The filter fields keep their contents, so they do not describe the rows shown afterwards; the
// next Button8Click goes back to them.
void MovementTab::showDocumentLines(const QVariant &documentId)
{
    runAction([&] {
        const ListQuery query = documentLinesQuery(documentId);
        list_->load(query.sql, query.values);
    });
}

// After showDocumentLines this exports the lines of that document, under the same title as a
// filtered list.
void MovementTab::Button9Click()
{
    ExportToSpreadsheet(QStringLiteral("进出明细"), *list_);
}

} // namespace lb
