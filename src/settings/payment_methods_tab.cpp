/*
 * Shows the ways to pay in one table, lets the user edit the added ones and saves them together.
 * Each showing of the tab rebuilds the table: load() puts the built-in methods in the first three
 * rows and the stored ones below them. From then on the table itself holds the edit; there is no
 * second copy. Adding and removing change rows alone, and nothing is stored until save() gathers
 * the rows through editedMethods() and hands the whole list to savePaymentMethods(). A method's id
 * stays in its name cell throughout.
 */
#include "settings/payment_methods_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "settings/settings_widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lb {
namespace {

// The order must match the header labels set in the constructor. ColumnCount has to stay last, as
// it gives the table its width.
enum Column { Name, Order, Enabled, Prefixes, Lengths, GivesChange, MayExceed, ColumnCount };
// Must equal the length of builtInMethods(): rows 0 to 2 are taken as fixed by removeMethod() and
// skipped by editedMethods(). The table's sorting stays off, so a row's position is enough to tell
// the two kinds apart.
constexpr int kBuiltInRows = 3;
// The stored method's id rides on its name cell; a new row has none.
constexpr int kIdRole = Qt::UserRole + 1;

QTableWidgetItem *textItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // Taking away the enabled flag too greys the cell, so that a fixed value looks fixed.
    if (!editable)
        item->setFlags(item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsEnabled));
    return item;
}

QTableWidgetItem *checkItem(bool checked, bool editable)
{
    auto *item = new QTableWidgetItem;
    // The editable flag is left out even for an open cell: the user toggles the box but cannot
    // type text beside it.
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable : Qt::NoItemFlags);
    // Needed for an unticked box as well, since a cell without a check state shows no box at all.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QList<PaymentMethod> builtInMethods()
{
    PaymentMethod cash{0, QStringLiteral("现金"), true};
    PaymentMethod card{0, QStringLiteral("银联")};
    PaymentMethod stored{0, QStringLiteral("储值")};
    return {cash, card, stored};
}

} // namespace

PaymentMethodsTab::PaymentMethodsTab(QWidget *parent) : QWidget(parent)
{
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("paymentMethods"));
    table_->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("顺序"), QStringLiteral("启用"),
                                       QStringLiteral("付款码前缀"), QStringLiteral("付款码长度"), QStringLiteral("找零"),
                                       QStringLiteral("可超额")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    QPushButton *add = settingsButton(QStringLiteral("添加"), "addPaymentMethod", this);
    QPushButton *remove = settingsButton(QStringLiteral("删除"), "removePaymentMethod", this);
    QPushButton *save = settingsButton(QStringLiteral("保存"), "savePaymentMethods", this);
    connect(add, &QPushButton::clicked, this, &PaymentMethodsTab::addMethod);
    connect(remove, &QPushButton::clicked, this, &PaymentMethodsTab::removeMethod);
    connect(save, &QPushButton::clicked, this, &PaymentMethodsTab::save);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(redLabel(QStringLiteral("付款码规则：微信 前缀 10-15、长度 18；支付宝 前缀 25-30、长度 16-24。"
                                              "只有现金找零，其他支付方式不能超过应收。"),
                               this));
    layout->addLayout(buttons);
}

void PaymentMethodsTab::load()
{
    // Dropping the rows deletes their items, and with them whatever was typed but not saved.
    table_->setRowCount(0);
    for (const PaymentMethod &method : builtInMethods())
        addRow(method, true);
    QList<PaymentMethod> methods;
    runAction([&] { methods = readPaymentMethods(); });
    for (const PaymentMethod &method : methods)
        addRow(method, false);
}

void PaymentMethodsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window.
    // Reloading then would throw away typing, whereas a switch to this tab does reload.
    if (!event->spontaneous())
        load();
}

void PaymentMethodsTab::addRow(const PaymentMethod &method, bool builtIn)
{
    // Taken before the insertion, the row count is the index of the new last row.
    const int row = table_->rowCount();
    table_->insertRow(row);
    QTableWidgetItem *name = textItem(method.name, !builtIn);
    name->setData(kIdRole, method.id);
    table_->setItem(row, Name, name);
    // Built-in methods have no place in the order, so the cell stays blank instead of showing a
    // number.
    table_->setItem(row, Order, textItem(builtIn ? QString() : QString::number(method.order), !builtIn));
    // A built-in method is ticked whatever its own enabled value says.
    table_->setItem(row, Enabled, checkItem(builtIn || method.enabled, !builtIn));
    table_->setItem(row, Prefixes, textItem(method.codes.prefixes, !builtIn));
    table_->setItem(row, Lengths, textItem(method.codes.lengths, !builtIn));
    // These two columns are for display in added rows too, and editedMethods() does not read them
    // back.
    table_->setItem(row, GivesChange, checkItem(method.givesChange, false));
    table_->setItem(row, MayExceed, checkItem(method.mayExceed, false));
}

void PaymentMethodsTab::addMethod()
{
    PaymentMethod method;
    // Proposes the next place after the added methods: with two of them the table has 5 rows, and
    // 5 - 3 + 1 gives 3.
    method.order = table_->rowCount() - kBuiltInRows + 1;
    addRow(method, false);
    table_->setCurrentCell(table_->rowCount() - 1, Name);
    // Opens the name for typing at once; the row addRow() appended is the last one.
    table_->editItem(table_->item(table_->rowCount() - 1, Name));
}

void PaymentMethodsTab::removeMethod()
{
    const int row = table_->currentRow();
    // Also true when no row is current, as currentRow() is then -1, so removeRow() gets a real
    // row.
    if (row < kBuiltInRows) {
        dialogs().message(QStringLiteral("现金、银联和储值是固有的支付方式，不能删除。"));
        return;
    }
    table_->removeRow(row);
}

QList<PaymentMethod> PaymentMethodsTab::editedMethods() const
{
    QList<PaymentMethod> methods;
    for (int row = kBuiltInRows; row < table_->rowCount(); ++row) {
        PaymentMethod method;
        // Identity comes from the id and not from the name, so a renamed method remains the same
        // method.
        method.id = table_->item(row, Name)->data(kIdRole).toInt();
        method.name = table_->item(row, Name)->text();
        // Text that is not a whole number, an empty cell included, becomes 0.
        method.order = table_->item(row, Order)->text().trimmed().toInt();
        method.enabled = table_->item(row, Enabled)->checkState() == Qt::Checked;
        method.codes = {table_->item(row, Prefixes)->text(), table_->item(row, Lengths)->text()};
        methods << method;
    }
    return methods;
}

void PaymentMethodsTab::save()
{
    QString refusal;
    // A save can fail in two ways: an error handled by runAction(), or a refusal returned as text.
    // Both leave before load(), so the user's typing stays in the table to be corrected.
    if (!runAction([&] { refusal = savePaymentMethods(editedMethods()); }))
        return;
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    dialogs().message(QStringLiteral("支付方式已保存！"));
    // Reading back gives newly added rows their stored ids, which the next save needs to know them
    // again.
    load();
}

} // namespace lb
