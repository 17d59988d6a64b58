/*
 * Enters a stock document line by line and posts it. Edit2Enter looks up the code and keeps the
 * product in product_; Button2Click adds a line from it and the typed fields, and Button5Click
 * deletes the current one. After either, the lines are loaded again and the payable sum is
 * renewed. Edit15Enter works out the discount, and Button4Click posts the document and empties the
 * form. The lines are kept outside the widget and lines_ is only a view of them, so each change is
 * followed by reloadLines().
 */
#include "stock/stock_entry_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "stock/amount_key_filter.h"
#include "stock/stock_columns.h"
#include "stock/stock_posting.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

StockEntryTab::StockEntryTab(QWidget *parent)
    : QWidget(parent), code_(namedLineEdit(QStringLiteral("Edit2"), this)),
      price_(namedLineEdit(QStringLiteral("Edit7"), this, QStringLiteral("0"))),
      quantity_(namedLineEdit(QStringLiteral("Edit8"), this, QStringLiteral("1"))),
      name_(namedLineEdit(QStringLiteral("Edit4"), this)), stock_(namedLineEdit(QStringLiteral("Edit5"), this)),
      lastPrice_(namedLineEdit(QStringLiteral("Edit6"), this)), retail_(namedLineEdit(QStringLiteral("Edit9"), this)),
      size_(namedLineEdit(QStringLiteral("Edit10"), this)), unit_(namedLineEdit(QStringLiteral("Edit11"), this)),
      lines_(new QueryModel(stockEntryColumns(), this)), grid_(new DataGrid(this)),
      type_(namedDropDown(QStringLiteral("ComboBox2"),
                          {QStringLiteral("进货"), QStringLiteral("退货"), QStringLiteral("报损"), QStringLiteral("报溢")},
                          QStringLiteral("进货"), this)),
      supplier_(namedDropDown(QStringLiteral("ComboBox3"), {}, QString(), this)),
      payable_(namedLineEdit(QStringLiteral("Edit14"), this)), paid_(namedLineEdit(QStringLiteral("Edit15"), this)),
      discount_(namedLineEdit(QStringLiteral("Edit16"), this)), remarks_(namedLineEdit(QStringLiteral("Edit3"), this)),
      post_(namedButton(QStringLiteral("Button4"), QStringLiteral("保存"), this))
{
    keepCodeOnOneLine(code_);
    // The program alone fills these: showProduct the product's six, showPayable the payable,
    // Edit15Enter the discount.
    for (QLineEdit *shown : {name_, stock_, lastPrice_, retail_, size_, unit_, payable_, discount_})
        shown->setReadOnly(true);
    // The filter acts on key presses only, so showPayable can still set paid_ from code.
    for (QLineEdit *amount : {price_, quantity_, paid_})
        filterStockAmountKeys(amount);
    grid_->setObjectName(QStringLiteral("DBGridEh2"));
    grid_->setModel(lines_);
    grid_->setKeyColumn(1);

    auto *add = namedButton(QStringLiteral("Button2"), QStringLiteral("添加"), this);
    auto *remove = namedButton(QStringLiteral("Button5"), QStringLiteral("删除"), this);
    auto *suppliers = namedButton(QStringLiteral("Button1"), QStringLiteral("设置"), this);

    auto *entry = new QHBoxLayout;
    addLabelled(entry, QStringLiteral("商品编号"), code_);
    addLabelled(entry, QStringLiteral("本次进价"), price_);
    addLabelled(entry, QStringLiteral("数量"), quantity_);
    entry->addWidget(add);
    entry->addWidget(remove);
    auto *found = new QHBoxLayout;
    addLabelled(found, QStringLiteral("商品名称"), name_);
    addLabelled(found, QStringLiteral("当前库存"), stock_);
    addLabelled(found, QStringLiteral("上次进价"), lastPrice_);
    addLabelled(found, QStringLiteral("零售价"), retail_);
    addLabelled(found, QStringLiteral("规格"), size_);
    addLabelled(found, QStringLiteral("单位"), unit_);
    auto *document = new QHBoxLayout;
    addLabelled(document, QStringLiteral("单据类型"), type_);
    addLabelled(document, QStringLiteral("供货商"), supplier_);
    document->addWidget(suppliers);
    addLabelled(document, QStringLiteral("应付金额"), payable_);
    addLabelled(document, QStringLiteral("实付金额"), paid_);
    addLabelled(document, QStringLiteral("优惠"), discount_);
    auto *closing = new QHBoxLayout;
    addLabelled(closing, QStringLiteral("备注"), remarks_);
    closing->addWidget(post_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(found);
    // The stretch of 1 gives the grid the height left over by the rows of fields.
    layout->addWidget(grid_, 1);
    layout->addLayout(document);
    layout->addLayout(closing);

    connect(code_, &QLineEdit::returnPressed, this, &StockEntryTab::Edit2Enter);
    connect(paid_, &QLineEdit::returnPressed, this, &StockEntryTab::Edit15Enter);
    connect(add, &QPushButton::clicked, this, &StockEntryTab::Button2Click);
    connect(remove, &QPushButton::clicked, this, &StockEntryTab::Button5Click);
    connect(post_, &QPushButton::clicked, this, &StockEntryTab::Button4Click);
    // openSuppliers is looked at on each click, so it may be set after construction; while it is
    // empty the button does nothing.
    connect(suppliers, &QPushButton::clicked, this, [this] {
        if (openSuppliers)
            openSuppliers();
    });
}

// The lines are loaded on each showing, so lines left in entry earlier appear again. Passing false
// leaves the payable and paid fields alone when there is no sum.
void StockEntryTab::FormShow()
{
    runAction([this] {
        reloadLines();
        showPayable(false);
    });
}

// The payable and the paid field both show the operator's sum; with no lines of the
// operator they are kept on opening and emptied after a deletion.
void StockEntryTab::showPayable(bool emptyWhenNone)
{
    // No sum and a sum of zero differ: zero is written into both fields, while no sum either
    // leaves or empties them.
    const std::optional<Decimal> sum = operatorPayable();
    if (!sum && !emptyWhenNone)
        return;
    // The paid field is overwritten too, so an amount typed there is lost when a line is added or
    // deleted; it belongs after the last line.
    const QString text = sum ? sum->toPlainText() : QString();
    payable_->setText(text);
    paid_->setText(text);
}

// Button2Click relies on the full fetch: it takes recordCount() - 1 as the last line, which would
// be wrong if only some of the rows had been counted.
void StockEntryTab::reloadLines()
{
    lines_->load(stockLinesQuery());
    lines_->fetchAll(); // a document in entry is worked through whole
}

// With a null pointer each of the six fields gets an empty QVariant, which is how Button2Click
// blanks them after adding a line. The pointer is used only during the call.
void StockEntryTab::showProduct(const StockProduct *product)
{
    const std::pair<QLineEdit *, QVariant> shown[] = {{name_, product ? product->spmc : QVariant()},
                                                      {stock_, product ? product->kc : QVariant()},
                                                      {lastPrice_, product ? product->scjj : QVariant()},
                                                      {retail_, product ? product->sj : QVariant()},
                                                      {size_, product ? product->ggxh : QVariant()},
                                                      {unit_, product ? product->dw : QVariant()}};
    for (const auto &[field, value] : shown)
        field->setText(displayText(value));
}

void StockEntryTab::Edit2Enter()
{
    runAction([this] {
        // The result is stored before it is tested, so a miss also drops the product found earlier
        // and Button2Click cannot add that one under another code.
        product_ = findStockProduct(code_->text());
        if (!product_) {
            code_->clear();
            dialogs().message(QStringLiteral("找不到商品，请重新输入！"));
            return;
        }
        showProduct(&*product_);
    });
}

void StockEntryTab::Button2Click()
{
    runAction([this] {
        // If this throws, the steps below are skipped and the typed values stay for correction.
        // After success only the code and the product's fields are emptied; price and quantity
        // keep their text for the next line.
        addStockLine(product_, {code_->text(), price_->text(), quantity_->text(), supplier_->currentText()});
        reloadLines();
        // With three lines after the reload this selects index 2, so the operator sees what was
        // just added.
        lines_->setCurrentRecord(lines_->recordCount() - 1); // the new line
        showPayable(true);
        code_->clear();
        showProduct(nullptr);
    });
}

void StockEntryTab::Button5Click()
{
    // The position is taken before the reload, which replaces the rows; a negative one means no
    // line is selected and nothing is deleted.
    const int current = lines_->currentRecord();
    if (current < 0)
        return;
    runAction([&] {
        // The line is deleted by its rid, not by its place in the grid. Deleting index 1 of four
        // lines moves the former index 2 to 1, which is selected next.
        deleteStockLine(lines_->value(current, QStringLiteral("rid")));
        reloadLines();
        lines_->setCurrentRecord(current); // the line that took its place
        showPayable(true);
    });
}

void StockEntryTab::Edit15Enter()
{
    runAction([this] {
        // Both texts are read before anything is written, so an amount that is refused leaves the
        // discount and the focus unchanged. A payable of 120 with 100 paid gives a discount of 20;
        // 130 paid gives -10.
        const Decimal payable = amountOrZero(payable_->text(), QStringLiteral("应付金额"), Figure::Amount);
        const Decimal paid = amountOrZero(paid_->text(), QStringLiteral("实付金额"), Figure::Amount);
        discount_->setText((payable - paid).toPlainText());
        post_->setFocus();
    });
}

void StockEntryTab::Button4Click()
{
    const bool posted = runAction([this] {
        // Only the heading is passed, not the lines, and the discount is not among its fields:
        // discount_ is for display.
        postStockDocument(
            {type_->currentText(), supplier_->currentText(), payable_->text(), paid_->text(), remarks_->text()});
    });
    if (!posted)
        return; // the lines stay in entry as they were
    // Emptied only after a successful posting, so a failed one can be corrected and tried again.
    // Type, supplier and remarks keep their values.
    product_.reset();
    payable_->clear();
    paid_->clear();
    discount_->clear();
    // The reload is an action of its own: the document is already posted, so a failure here must
    // not count as a failed posting, and the message below follows in either case.
    runAction([this] { reloadLines(); });
    dialogs().message(QStringLiteral("库存修改成功！"));
}

} // namespace lb
