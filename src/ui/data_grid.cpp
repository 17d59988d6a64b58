#include "ui/data_grid.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace lb {

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), view_(new QTableView(this)), footer_(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);
    view_->verticalHeader()->hide();
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setFocusPolicy(Qt::NoFocus);
}

void DataGrid::setModel(QueryModel *model)
{
    model_ = model;
    view_->setModel(model);
    connect(model, &QueryModel::currentRecordChanged, this, [this](int record) {
        view_->setCurrentIndex(model_->index(record, 0));
    });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, model, &QueryModel::sortByColumn);
}

void DataGrid::setKeyColumn(int column)
{
    keyColumn_ = column;
}

void DataGrid::setReadOnly(bool readOnly)
{
    view_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
}

QString DataGrid::footerText(int column) const
{
    return model_ ? model_->footerText(column) : QString();
}

} // namespace lb
