#include "stock/stock_list_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "stock/stock_queries.h"
#include "stock/stock_widgets.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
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
    : QWidget(parent), search_(makeField(this, "Edit1")), category_(makeCategoryBox(this, "ComboBox1")),
      list_(new QueryModel(stockListColumns(), this)), grid_(new DataGrid(this))
{
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setModel(list_);
    grid_->setKeyColumn(1);
    grid_->setTitleColor(7, Qt::red); // 库存量

    auto *query = makeButton(this, "Button3", QStringLiteral("查询"));
    auto *exportButton = makeButton(this, "Button10", QStringLiteral("导出xls"));
    auto *bar = new QHBoxLayout;
    addLabelled(bar, QStringLiteral("输入商品条码/名称："), search_);
    addLabelled(bar, QStringLiteral("类别"), category_);
    bar->addWidget(query);
    bar->addWidget(exportButton);
    bar->addStretch();

    auto *legend = new QLabel(QStringLiteral("类别说明：1:其它,2:小食品,3:熟食,4:日用品,5:调料,6:饮料,7:乳制品,8:粮油,"
                                             "9:糕点,10:烟酒,11:冷冻,12:果蔬,13:家电,14:化工"),
                              this);
    legend->setStyleSheet(QStringLiteral("color: purple;"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);
    layout->addWidget(legend);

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
