/*
 * Builds the search bar, grid and category legend around one shared model. A query turns the
 * search text and category into a statement with bound values and loads it into that model, which
 * the grid shows. The export is given the same model and not the field texts, so typing a new
 * search without querying does not change what it is handed.
 */
#include "stock/stock_list_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "products/category_box.h"
#include "products/category_legend.h"
#include "stock/list_tab_layout.h"
#include "stock/stock_columns.h"
#include "stock/stock_queries.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

StockListTab::StockListTab(QWidget *parent)
    : QWidget(parent), search_(namedLineEdit(QStringLiteral("Edit1"), this)),
      category_(namedCategoryBox(QStringLiteral("ComboBox1"), this)), list_(new QueryModel(stockListColumns(), this)),
      grid_(new DataGrid(this))
{
    list_->followMasterData();
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setModel(list_);
    grid_->setKeyColumn(1);
    grid_->setTitleColor(7, Qt::red); // 库存量

    auto *bar = new QHBoxLayout;
    addLabelled(bar, QStringLiteral("输入商品条码/名称："), search_);
    addLabelled(bar, QStringLiteral("类别"), category_);
    const QueryButtons buttons = layOutListTab(this, bar, grid_, QStringLiteral("Button3"), QStringLiteral("Button10"));
    // Has to follow layOutListTab: layout() is null until a layout has been installed on this
    // widget.
    layout()->addWidget(makeCategoryLegend(this));

    connect(search_, &QLineEdit::returnPressed, this, &StockListTab::Button3Click);
    connect(buttons.query, &QPushButton::clicked, this, &StockListTab::Button3Click);
    connect(buttons.exportButton, &QPushButton::clicked, this, &StockListTab::Button10Click);
}

void StockListTab::Button3Click()
{
    runAction([this] {
        // A category that is not a whole number throws here, before load is reached, so the list
        // keeps its previous result.
        const ListQuery query = stockListQuery(search_->text(), category_->currentText());
        list_->load(query.sql, query.values);
    });
}

void StockListTab::Button10Click()
{
    ExportToSpreadsheet(QStringLiteral("库存信息"), *list_);
}

} // namespace lb
