#include "stock/document_query_tab.h"

#include "core/action_error.h"
#include "export/spreadsheet_export.h"
#include "stock/list_tab_layout.h"
#include "stock/stock_queries.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lb {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QList<GridColumn> documentColumns()
{
    return {
        {QStringLiteral("id"), QStringLiteral("进货单号"), 110},
        {QStringLiteral("ghsname"), QStringLiteral("供货商"), 140, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("yfje"), QStringLiteral("应付金额"), 80, kRight},
        {QStringLiteral("sfje"), QStringLiteral("实付金额"), 80, kRight},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, kRight},
        {QStringLiteral("czy"), QStringLiteral("操作人"), 70},
        {QStringLiteral("jhrq"), QStringLiteral("日期"), 90, Qt::AlignCenter},
    };
}

} // namespace

DocumentQueryTab::DocumentQueryTab(QWidget *parent)
    : QWidget(parent), from_(namedDayPicker(QStringLiteral("DateTimePicker3"), this)),
      to_(namedDayPicker(QStringLiteral("DateTimePicker4"), this)),
      list_(new QueryModel(documentColumns(), this)), grid_(new DataGrid(this))
{
    grid_->setObjectName(QStringLiteral("DBGridEh4"));
    grid_->setModel(list_);
    grid_->setKeyColumn(1);

    auto *query = namedButton(QStringLiteral("Button11"), QStringLiteral("查询"), this);
    auto *exportButton = namedButton(QStringLiteral("Button12"), QStringLiteral("导出xls"), this);
    auto *bar = new QHBoxLayout;
    addLabelled(bar, QStringLiteral("开始时间："), from_);
    addLabelled(bar, QStringLiteral("结束时间"), to_);
    bar->addWidget(query);
    bar->addWidget(exportButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    connect(query, &QPushButton::clicked, this, &DocumentQueryTab::Button11Click);
    connect(exportButton, &QPushButton::clicked, this, &DocumentQueryTab::Button12Click);
    connect(grid_->view(), &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        emit documentChosen(list_->value(index.row(), QStringLiteral("id")));
    });
}

void DocumentQueryTab::Button11Click()
{
    runAction([this] {
        const ListQuery query = documentQuery(from_->date(), to_->date());
        list_->load(query.sql, query.values);
    });
}

void DocumentQueryTab::Button12Click()
{
    ExportToSpreadsheet(QStringLiteral("单据信息"), *list_);
}

} // namespace lb
