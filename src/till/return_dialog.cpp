/*
 * Takes goods back against an earlier sale. returnAgainstReceipt finds the sale by its number,
 * shows it in the dialog and posts the return when the dialog is accepted. Inside, the table's
 * last column is the only input: quantities reads it afresh for the refund shown, for the question
 * on Enter and for the return handed back, so no second copy of the typed numbers is kept. Row r
 * of the table stands for line r of original_, and the reading depends on the two staying in step.
 */
#include "till/return_dialog.h"

#include "checkout/shop_original_sale.h"
#include "core/action_error.h"
#include "core/dialogs.h"
#include "till/sale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lb {
namespace {

// The last of six columns. The five before it are filled from the sale, so a column added in front
// moves this index, the header labels and the cell list together.
constexpr int kQuantityColumn = 5;

// The flags leave out ItemIsEditable, so a key or double click cannot open an editor on a figure
// of the original sale. The table owns the item once it is set.
QTableWidgetItem *shown(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ReturnDialog::ReturnDialog(OriginalSale original, QWidget *parent) : QDialog(parent), original_(std::move(original))
{
    setObjectName(QStringLiteral("ReturnDialog"));
    setWindowTitle(QStringLiteral("退货"));
    resize(720, 420);
    // Another till's sale, found on the shop server, says which till sold it.
    const QString soldAt = original_.till > 0 && original_.till != thisTill().till
                               ? QStringLiteral("（收银台 %1）").arg(original_.till)
                               : QString();
    auto *heading =
        new QLabel(QStringLiteral("原单号：%1%2　　时间：%3").arg(original_.number, soldAt, original_.postedAt), this);
    lines_ = new QTableWidget(int(original_.lines.size()), 6, this);
    lines_->setObjectName(QStringLiteral("returnLines"));
    lines_->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("已售"),
                                       QStringLiteral("已退"), QStringLiteral("可退"), QStringLiteral("退货数量")});
    lines_->verticalHeader()->hide();
    lines_->horizontalHeader()->setStretchLastSection(true);
    // AnyKeyPressed lets a digit open the editor on the current cell at once, without a double
    // click first.
    lines_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    for (int r = 0; r < original_.lines.size(); ++r) {
        const ReturnableLine &line = original_.lines[r];
        const QStringList cells{line.name, line.unitPrice.toPlainText(), line.sold.toPlainText(),
                                line.returned.toPlainText(), line.remaining().toPlainText()};
        for (int c = 0; c < cells.size(); ++c)
            lines_->setItem(r, c, shown(cells[c]));
        lines_->setItem(r, kQuantityColumn, new QTableWidgetItem(QStringLiteral("0")));
    }
    lines_->resizeColumnsToContents();
    if (!original_.lines.isEmpty())
        lines_->setCurrentCell(0, kQuantityColumn);
    refundTo_ = new QComboBox(this);
    refundTo_->setObjectName(QStringLiteral("refundTo"));
    // The order matters: refundTo reads index 1 as the card and anything else as cash.
    refundTo_->addItems({QStringLiteral("现金"), QStringLiteral("银行卡")});
    // The money goes back the way it came; either where the sale was paid in cash or by card.
    refundTo_->setCurrentIndex(original_.cash.sign() <= 0 && original_.card.sign() > 0 ? 1 : 0);
    refund_ = new QLabel(this);
    refund_->setObjectName(QStringLiteral("refund"));
    auto *money = new QHBoxLayout;
    money->addWidget(new QLabel(QStringLiteral("其余退到："), this));
    money->addWidget(refundTo_);
    money->addSpacing(16);
    money->addWidget(refund_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(lines_, 1);
    layout->addLayout(money);
    layout->addWidget(new QLabel(QStringLiteral("↑↓选择商品，输入退货数量；回车：确认退货　Esc：取消"), this));
    // Connected only now, after every cell is filled: setting an item emits itemChanged, and
    // quantities would then reach rows that have no item yet. The first refund is therefore shown
    // by hand below.
    connect(lines_, &QTableWidget::itemChanged, this, &ReturnDialog::showRefund);
    connect(refundTo_, &QComboBox::currentIndexChanged, this, &ReturnDialog::showRefund);
    showRefund();
}

// Gives one quantity for each row, in row order. A blank cell counts as 0; text that does not
// parse throws ActionError naming the product. Whether a quantity is within what is left to return
// is not checked here.
QList<Decimal> ReturnDialog::quantities() const
{
    QList<Decimal> typed;
    for (int r = 0; r < lines_->rowCount(); ++r) {
        const QString text = lines_->item(r, kQuantityColumn)->text().trimmed();
        const std::optional<Decimal> quantity = Decimal::parse(text.isEmpty() ? QStringLiteral("0") : text);
        if (!quantity)
            throw ActionError(QStringLiteral("“%1”的退货数量“%2”不是数字。").arg(original_.lines[r].name, text));
        typed << *quantity;
    }
    return typed;
}

RefundTo ReturnDialog::refundTo() const
{
    return refundTo_->currentIndex() == 1 ? RefundTo::Card : RefundTo::Cash;
}

SaleReturn ReturnDialog::chosen() const
{
    return {original_, quantities()};
}

// Runs at each change of a quantity or of the refund choice. An ActionError, such as a quantity
// that is no number, is written in the refund's place, so it neither interrupts the typing nor
// escapes from a signal handler.
void ReturnDialog::showRefund()
{
    try {
        const Refund refund = refundOf(original_, quantities(), refundTo());
        QString others;
        for (const auto &[method, back] : refund.others)
            others += QStringLiteral("，%1 %2").arg(method.name, back.toPlainText());
        refund_->setText(QStringLiteral("退款合计：%1 元（储值卡 %2，现金 %3，银行卡 %4%5）")
                             .arg(refund.total.toPlainText(), refund.stored.toPlainText(), refund.cash.toPlainText(),
                                  refund.card.toPlainText(), others));
    } catch (const ActionError &why) {
        refund_->setText(why.text());
    }
}

// Works the refund out again from the cells instead of trusting the label, which may hold an error
// text. If that throws, the question is not asked and the dialog stays open with what was typed.
void ReturnDialog::confirm()
{
    runAction([this] {
        const Refund refund = refundOf(original_, quantities(), refundTo());
        if (dialogs().confirm(QStringLiteral("退款 %1 元，确定退货吗？").arg(refund.total.toPlainText()),
                              QStringLiteral("退货")))
            accept();
    });
}

// Enter is kept from QDialog and leads to the question; other keys go on to it, which is how Esc
// rejects the dialog.
void ReturnDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The check for open lines comes first, before any question is asked. Cancelling the input or
// leaving it blank returns without an error, and rejecting the dialog posts nothing.
void returnAgainstReceipt(Sale &sale, QWidget *parent)
{
    if (sale.lines()->recordCount() > 0)
        throw ActionError(QStringLiteral("请先结算或挂单当前的商品，再退货！"));
    QString number;
    if (!dialogs().input(QStringLiteral("退货"), QStringLiteral("扫描或输入原小票号："), number)
        || number.trimmed().isEmpty())
        return;
    ReturnDialog dialog(findOriginalSale(number.trimmed()), parent);
    if (dialog.exec() == QDialog::Accepted)
        postReturn(sale, dialog.chosen(), dialog.refundTo());
}

} // namespace lb
