#include "stock/stock_list_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "products/category_box.h"
#include "products/category_legend.h"
#include "stock/stock_queries.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QList<GridColumn> stockListColumns()
{
    return {
        {QStringLiteral("id"), QStringLiteral("商品编号"), 110},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("sj"), QStringLiteral("单价"), 60, kRight},
        {QStringLiteral("ggxh"), QStringLiteral("规格"), 60},
        {QStringLiteral("dw"), QStringLiteral("单位"), 40},
        {QStringLiteral("lbid"), QStringLiteral("类别"), 40, Qt::AlignCenter},
        {QStringLiteral("kc"), QStringLiteral("库存量"), 60, kRight, Footer::Sum},
        {QStringLiteral("cbj"), QStringLiteral("成本价"), 60, kRight},
        {QStringLiteral("cbje"), QStringLiteral("成本金额"), 80, kRight, Footer::Sum},
        {QStringLiteral("kcje"), QStringLiteral("销售金额"), 80, kRight, Footer::Sum},
    };
}

} // namespace

StockListTab::StockListTab(QWidget *parent)
    : QWidget(parent), search_(namedLineEdit(QStringLiteral("Edit1"), this)),
      category_(namedCategoryBox(QStringLiteral("ComboBox1"), this)),
      list_(new QueryModel(stockListColumns(), this)), grid_(new DataGrid(this))
{
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setModel(list_);
    grid_->setKeyColumn(1);
    grid_->setTitleColor(7, Qt::red); // 库存量

    auto *query = namedButton(QStringLiteral("Button3"), QStringLiteral("查询"), this);
    auto *exportButton = namedButton(QStringLiteral("Button10"), QStringLiteral("导出xls"), this);
    auto *bar = new QHBoxLayout;
    addLabelled(bar, QStringLiteral("输入商品条码/名称："), search_);
    addLabelled(bar, QStringLiteral("类别"), category_);
    bar->addWidget(query);
    bar->addWidget(exportButton);
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);
    layout->addWidget(makeCategoryLegend(this));

    connect(search_, &QLineEdit::returnPressed, this, &StockListTab::Button3Click);
    connect(query, &QPushButton::clicked, this, &StockListTab::Button3Click);
    connect(exportButton, &QPushButton::clicked, this, &StockListTab::Button10Click);
}

void StockListTab::Button3Click()
{
    runAction([this] {
        const ListQuery query = stockListQuery(search_->text(), category_->currentText());
        list_->load(query.sql, query.values);
    });
}

void StockListTab::Button10Click()
{
    ExportToSpreadsheet(QStringLiteral("库存信息"), *list_);
}

} // namespace lb
