#include "stock/movement_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "products/category_box.h"
#include "stock/list_tab_layout.h"
#include "stock/stock_queries.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QList<GridColumn> movementColumns()
{
    return {
        {QStringLiteral("djlx"), QStringLiteral("类型"), 50, Qt::AlignCenter},
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 110},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 140, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("sj"), QStringLiteral("零售价"), 60, kRight},
        {QStringLiteral("dj"), QStringLiteral("进货价"), 60, kRight},
        {QStringLiteral("ggxh"), QStringLiteral("规格"), 60},
        {QStringLiteral("dw"), QStringLiteral("单位"), 40},
        {QStringLiteral("lbid"), QStringLiteral("类别"), 40, Qt::AlignCenter},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, kRight, Footer::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 80, kRight, Footer::Sum},
        {QStringLiteral("ghs"), QStringLiteral("供货商"), 100},
        {QStringLiteral("jhrq"), QStringLiteral("日期"), 90, Qt::AlignCenter},
        {QStringLiteral("jhid"), QStringLiteral("进货单号"), 110},
    };
}

} // namespace

MovementTab::MovementTab(QWidget *parent)
    : QWidget(parent), search_(namedLineEdit(QStringLiteral("Edit13"), this)),
      category_(namedCategoryBox(QStringLiteral("ComboBox5"), this)),
      from_(namedDayPicker(QStringLiteral("DateTimePicker1"), this)),
      to_(namedDayPicker(QStringLiteral("DateTimePicker2"), this)),
      list_(new QueryModel(movementColumns(), this)), grid_(new DataGrid(this))
{
    grid_->setObjectName(QStringLiteral("DBGridEh3"));
    grid_->setModel(list_);
    grid_->setKeyColumn(2);

    auto *query = namedButton(QStringLiteral("Button8"), QStringLiteral("查询"), this);
    auto *exportButton = namedButton(QStringLiteral("Button9"), QStringLiteral("导出xls"), this);
    auto *bar = new QHBoxLayout;
    addLabelled(bar, QStringLiteral("输入商品条码/名称"), search_);
    addLabelled(bar, QStringLiteral("类别"), category_);
    addLabelled(bar, QStringLiteral("开始时间："), from_);
    addLabelled(bar, QStringLiteral("结束时间"), to_);
    bar->addWidget(query);
    bar->addWidget(exportButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    connect(search_, &QLineEdit::returnPressed, this, &MovementTab::Button8Click);
    connect(query, &QPushButton::clicked, this, &MovementTab::Button8Click);
    connect(exportButton, &QPushButton::clicked, this, &MovementTab::Button9Click);
}

void MovementTab::Button8Click()
{
    runAction([this] {
        const ListQuery query = movementQuery(search_->text(), category_->currentText(), from_->date(), to_->date());
        list_->load(query.sql, query.values);
    });
}

void MovementTab::showDocumentLines(const QVariant &documentId)
{
    runAction([&] {
        const ListQuery query = documentLinesQuery(documentId);
        list_->load(query.sql, query.values);
    });
}

void MovementTab::Button9Click()
{
    ExportToSpreadsheet(QStringLiteral("进出明细"), *list_);
}

} // namespace lb
