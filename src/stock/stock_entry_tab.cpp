#include "stock/stock_entry_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "stock/amount_key_filter.h"
#include "stock/stock_posting.h"
#include "stock/stock_widgets.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QList<GridColumn> entryColumns()
{
    return {
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 110},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("sj"), QStringLiteral("零售价"), 60, kRight},
        {QStringLiteral("dj"), QStringLiteral("进货价"), 60, kRight},
        {QStringLiteral("ggxh"), QStringLiteral("规格"), 60},
        {QStringLiteral("dw"), QStringLiteral("单位"), 40},
        {QStringLiteral("lbid"), QStringLiteral("类别"), 40, Qt::AlignCenter},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, kRight, Footer::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 80, kRight, Footer::Sum},
    };
}

QComboBox *makeChoice(QWidget *parent, const char *name, const QStringList &choices)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(choices);
    return box;
}

} // namespace

StockEntryTab::StockEntryTab(QWidget *parent)
    : QWidget(parent), code_(makeField(this, "Edit2")), price_(makeField(this, "Edit7")),
      quantity_(makeField(this, "Edit8")), name_(makeField(this, "Edit4", true)), stock_(makeField(this, "Edit5", true)),
      lastPrice_(makeField(this, "Edit6", true)), retail_(makeField(this, "Edit9", true)),
      size_(makeField(this, "Edit10", true)), unit_(makeField(this, "Edit11", true)),
      lines_(new QueryModel(entryColumns(), this)), grid_(new DataGrid(this)),
      type_(makeChoice(this, "ComboBox2", {QStringLiteral("进货"), QStringLiteral("退货"), QStringLiteral("报损"),
                                           QStringLiteral("报溢")})),
      supplier_(makeChoice(this, "ComboBox3", {})), payable_(makeField(this, "Edit14", true)),
      paid_(makeField(this, "Edit15")), discount_(makeField(this, "Edit16", true)), remarks_(makeField(this, "Edit3")),
      post_(makeButton(this, "Button4", QStringLiteral("保存")))
{
    price_->setText(QStringLiteral("0"));
    quantity_->setText(QStringLiteral("1"));
    for (QLineEdit *amount : {price_, quantity_, paid_})
        filterStockAmountKeys(amount);
    grid_->setObjectName(QStringLiteral("DBGridEh2"));
    grid_->setModel(lines_);
    grid_->setKeyColumn(1);

    auto *add = makeButton(this, "Button2", QStringLiteral("添加"));
    auto *remove = makeButton(this, "Button5", QStringLiteral("删除"));
    auto *suppliers = makeButton(this, "Button1", QStringLiteral("设置"));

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
    layout->addWidget(grid_, 1);
    layout->addLayout(document);
    layout->addLayout(closing);

    connect(code_, &QLineEdit::returnPressed, this, &StockEntryTab::Edit2Enter);
    connect(paid_, &QLineEdit::returnPressed, this, &StockEntryTab::Edit15Enter);
    connect(add, &QPushButton::clicked, this, &StockEntryTab::Button2Click);
    connect(remove, &QPushButton::clicked, this, &StockEntryTab::Button5Click);
    connect(post_, &QPushButton::clicked, this, &StockEntryTab::Button4Click);
    connect(suppliers, &QPushButton::clicked, this, [this] {
        if (openSuppliers)
            openSuppliers();
    });
}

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
    const std::optional<Decimal> sum = operatorPayable();
    if (!sum && !emptyWhenNone)
        return;
    const QString text = sum ? sum->toPlainText() : QString();
    payable_->setText(text);
    paid_->setText(text);
}

void StockEntryTab::reloadLines()
{
    lines_->load(stockLinesQuery());
    lines_->fetchAll(); // a document in entry is worked through whole
}

void StockEntryTab::showProduct(const StockProduct *product)
{
    const std::pair<QLineEdit *, QVariant> shown[] = {
        {name_, product ? product->spmc : QVariant()},     {stock_, product ? product->kc : QVariant()},
        {lastPrice_, product ? product->scjj : QVariant()}, {retail_, product ? product->sj : QVariant()},
        {size_, product ? product->ggxh : QVariant()},      {unit_, product ? product->dw : QVariant()}};
    for (const auto &[field, value] : shown)
        field->setText(displayText(value));
}

void StockEntryTab::Edit2Enter()
{
    runAction([this] {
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
        addStockLine(product_, {code_->text(), price_->text(), quantity_->text(), supplier_->currentText()});
        reloadLines();
        lines_->setCurrentRecord(lines_->recordCount() - 1); // the new line
        showPayable(true);
        code_->clear();
        showProduct(nullptr);
    });
}

void StockEntryTab::Button5Click()
{
    const int current = lines_->currentRecord();
    if (current < 0)
        return;
    runAction([&] {
        deleteStockLine(lines_->value(current, QStringLiteral("rid")));
        reloadLines();
        lines_->setCurrentRecord(current); // the line that took its place
        showPayable(true);
    });
}

void StockEntryTab::Edit15Enter()
{
    runAction([this] {
        const Decimal payable = amountOrZero(payable_->text(), QStringLiteral("应付金额"));
        const Decimal paid = amountOrZero(paid_->text(), QStringLiteral("实付金额"));
        discount_->setText((payable - paid).toPlainText());
        post_->setFocus();
    });
}

void StockEntryTab::Button4Click()
{
    const bool posted = runAction([this] {
        postStockDocument({type_->currentText(), supplier_->currentText(), payable_->text(), paid_->text(),
                           remarks_->text()});
    });
    if (!posted)
        return; // the lines stay in entry as they were
    product_.reset();
    payable_->clear();
    paid_->clear();
    discount_->clear();
    runAction([this] { reloadLines(); });
    dialogs().message(QStringLiteral("库存修改成功！"));
}

} // namespace lb
