/*
 * Shows the products kept out of one benefit and lets the user add, remove or clear them. The
 * benefit given at construction is passed to each call on the exclusions, so the same widget
 * serves different lists. Each change is stored at once and the list is then reloaded from the
 * store, so the model is not edited directly. The owner must call reload before showing the box,
 * as the constructor loads nothing.
 */
#include "members/excluded_products_box.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "ui/data_grid.h"
#include "ui/enter_moves.h"
#include "ui/form_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {
namespace {

QList<GridColumn> productColumns()
{
    return {
        {QStringLiteral("id"), QStringLiteral("货号"), 110},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150},
    };
}

} // namespace

// The prefix keeps the object names of several boxes apart: "discount" gives discountGrid,
// discountCode, discountAdd and so on.
ExcludedProductsBox::ExcludedProductsBox(Benefit benefit, const QString &caption, const QString &prefix,
                                         bool emptyCodeAfterAdd, QWidget *parent)
    : QWidget(parent), benefit_(benefit), emptyCodeAfterAdd_(emptyCodeAfterAdd), model_(productColumns()),
      grid_(new DataGrid(this))
{
    grid_->setObjectName(prefix + QLatin1String("Grid"));
    grid_->setModel(&model_);
    grid_->setKeyColumn(1);
    grid_->setMinimumWidth(300);
    grid_->setFixedHeight(120);
    // Set here rather than in the initialiser list, so it must come before the layout and the
    // Enter handling that use it.
    code_ = namedLineEdit(prefix + QLatin1String("Code"), this);
    QPushButton *addButton = namedButton(prefix + QLatin1String("Add"), QStringLiteral("增加"), this);
    QPushButton *remove = namedButton(prefix + QLatin1String("Remove"), QStringLiteral("删除"), this);
    QPushButton *clear = namedButton(prefix + QLatin1String("Clear"), QStringLiteral("清空"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    layout->addWidget(grid_);
    auto *codeLine = new QHBoxLayout;
    codeLine->addWidget(new QLabel(QStringLiteral("货号"), this));
    codeLine->addWidget(code_, 1);
    codeLine->addWidget(addButton);
    codeLine->addWidget(remove);
    codeLine->addWidget(clear);
    layout->addLayout(codeLine);

    connect(addButton, &QPushButton::clicked, this, &ExcludedProductsBox::add);
    connect(remove, &QPushButton::clicked, this, &ExcludedProductsBox::removeSelected);
    connect(clear, &QPushButton::clicked, this, &ExcludedProductsBox::clearAll);
    auto *enter = new EnterMoves(this);
    // Enter in the code box takes the same path as the add button, with the same check for an
    // empty code.
    enter->run(code_, [this] { add(); });
}

void ExcludedProductsBox::reload()
{
    loadExcludedProducts(model_, benefit_);
}

void ExcludedProductsBox::add()
{
    const QString code = code_->text().trimmed();
    if (code.isEmpty()) {
        dialogs().message(QStringLiteral("货号不能为空！"));
        return;
    }
    // The change and the reload share one action: if storing the code throws, the reload is
    // skipped and the list stays as it was.
    runAction([&] {
        excludeProduct(benefit_, code);
        reload();
    });
    if (emptyCodeAfterAdd_)
        code_->clear();
}

void ExcludedProductsBox::removeSelected()
{
    // A negative record means that no row is selected, and then nothing is done.
    const int record = model_.currentRecord();
    if (record < 0)
        return;
    runAction([&] {
        // The product is removed by the code in its id column, not by its place in the list.
        includeProduct(benefit_, model_.value(record, QStringLiteral("id")).toString());
        reload();
    });
}

// Takes effect at once, without asking, and does not depend on the selection.
void ExcludedProductsBox::clearAll()
{
    runAction([this] {
        includeAllProducts(benefit_);
        reload();
    });
}

} // namespace lb
