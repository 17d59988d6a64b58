/*
 * Lists the held sales in a table and lets the cashier pick or discard one from the keyboard. The
 * rows are built from sales_ in the same order, and both actions use the table's current row as an
 * index into it, so the two must stay in step. Choosing only records the id and accepts the
 * dialog; the caller does the resuming. Discarding acts at once and then loads the list again.
 */
#include "till/held_sales_dialog.h"

#include "core/action_error.h"
#include "core/dialogs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lb {

HeldSalesDialog::HeldSalesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HeldSalesDialog"));
    setWindowTitle(QStringLiteral("取单"));
    resize(640, 360);
    list_ = new QTableWidget(0, 5, this);
    list_->setObjectName(QStringLiteral("heldSales"));
    list_->setHorizontalHeaderLabels({QStringLiteral("挂单时间"), QStringLiteral("行数"), QStringLiteral("合计"),
                                      QStringLiteral("会员"), QStringLiteral("备注")});
    // With editing off, the table leaves Enter unhandled and it reaches keyPressEvent of the
    // dialog.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(new QLabel(QStringLiteral("回车：取回这笔挂单　Delete：放弃这笔挂单　Esc：关闭"), this));
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    load();
}

void HeldSalesDialog::load()
{
    // When reading fails, the assignment is not reached and sales_ keeps its former content, so
    // the table is still filled from a list that matches it.
    runAction([this] { sales_ = heldSales(); });
    list_->setRowCount(int(sales_.size()));
    for (int r = 0; r < sales_.size(); ++r) {
        const HeldSale &held = sales_[r];
        const QString member = held.memberCard.isEmpty() ? QString() : held.memberName + u' ' + held.memberCard;
        const QStringList cells{held.heldAt, QString::number(held.lineCount), held.total.toPlainText(), member, held.note};
        for (int c = 0; c < cells.size(); ++c)
            list_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    list_->resizeColumnsToContents();
    // Selecting the first row lets Enter work straight away; an empty table has no current row,
    // which choose and discardCurrent see as -1.
    if (!sales_.isEmpty())
        list_->setCurrentCell(0, 0);
    list_->setFocus();
}

void HeldSalesDialog::choose()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= sales_.size())
        return;
    chosen_ = sales_[row].id;
    accept();
}

void HeldSalesDialog::discardCurrent()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= sales_.size())
        return;
    if (!dialogs().confirm(QStringLiteral("确定放弃%1挂的这笔单吗？放弃后无法取回。").arg(sales_[row].heldAt)))
        return;
    // The list is loaded again whether or not this succeeds, so a sale that was already gone also
    // disappears from the table.
    runAction([&] { discardHeldSale(sales_[row].id); });
    load();
}

void HeldSalesDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return;
    case Qt::Key_Delete:
        discardCurrent();
        return;
    default:
        // The base class closes the dialog on Esc, so other keys must be passed on.
        QDialog::keyPressEvent(event);
    }
}

} // namespace lb
