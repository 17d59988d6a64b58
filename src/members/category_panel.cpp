/*
 * Joins the category list and the products excluded from the discount in one floating panel, and
 * turns button clicks and grid events into calls on them. Calls that reach the store run inside
 * runAction, and a refusal they return is shown as a message. Opening loads both lists before the
 * panel appears. A new category is written when the selection leaves its row or on saving, which
 * hides the panel only if the write succeeds.
 */
#include "members/category_panel.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "members/excluded_products_box.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

// The argument true makes the excluded products box empty its code field after an add.
CategoryPanel::CategoryPanel(QWidget *parent)
    : FloatingPanel("categoryPanel", QStringLiteral("会员类别设置"), parent), name_(namedLineEdit("categoryNameEdit", this)),
      rate_(namedLineEdit("categoryRateEdit", this, QStringLiteral("1"))),
      exclusions_(new ExcludedProductsBox(Benefit::Discount, QStringLiteral("不参与打折的商品"), QStringLiteral("discount"),
                                          true, this))
{
    auto *addBox = new QGroupBox(this);
    auto *addLine = new QHBoxLayout(addBox);
    addLine->addWidget(new QLabel(QStringLiteral("类别"), addBox));
    // The name and rate boxes were created as children of the panel; adding them to this layout
    // makes them children of addBox.
    addLine->addWidget(name_);
    addLine->addWidget(new QLabel(QStringLiteral("折扣"), addBox));
    addLine->addWidget(rate_);
    QPushButton *add = namedButton("addCategoryButton", QStringLiteral("增加类别"), addBox);
    addLine->addWidget(add);

    auto *grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("categoryGrid"));
    grid->setModel(categories_.model());
    // Editing takes this and the editable flags that CategoryList sets on its name and rate
    // columns.
    grid->setReadOnly(false);
    grid->setFixedHeight(110);
    QPushButton *remove = namedButton("deleteCategoryButton", QStringLiteral("删除"), this);
    QPushButton *save = namedButton("categorySave", QStringLiteral("保存并退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(remove);
    buttons->addWidget(save);

    // The categories beside the excluded products: stacked, the panel would be taller
    // than the list it lies over.
    auto *categoryColumn = new QVBoxLayout;
    categoryColumn->addWidget(addBox);
    categoryColumn->addWidget(grid);
    categoryColumn->addLayout(buttons);
    // Takes up the spare height when the excluded products are taller, so the categories stay at
    // the top.
    categoryColumn->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(categoryColumn);
    columns->addWidget(exclusions_, 0, Qt::AlignTop);
    body()->addLayout(columns);

    connect(add, &QPushButton::clicked, this, &CategoryPanel::addCategory);
    connect(remove, &QPushButton::clicked, this, &CategoryPanel::deleteCategory);
    connect(save, &QPushButton::clicked, this, &CategoryPanel::saveAndClose);
    // After the grid has finished its own handling of the move or the edit: the list is
    // reloaded in answer.
    connect(categories_.model(), &QueryModel::currentRecordChanged, this, &CategoryPanel::selectionMoved,
            Qt::QueuedConnection);
    connect(categories_.model(), &QueryModel::recordEdited, this, &CategoryPanel::cellEdited, Qt::QueuedConnection);
}

void CategoryPanel::open()
{
    runAction([this] {
        categories_.open();
        exclusions_->reload();
    });
    // Reached whether or not the loading succeeded.
    showOverList();
}

void CategoryPanel::say(const QString &refusal)
{
    if (!refusal.isEmpty())
        dialogs().message(refusal);
}

void CategoryPanel::addCategory()
{
    runAction([this] { say(categories_.add(name_->text(), rate_->text())); });
}

void CategoryPanel::deleteCategory()
{
    runAction([this] { categories_.deleteSelected(); });
}

void CategoryPanel::saveAndClose()
{
    // Edits to stored categories are already in the table, so only a pending row is left to write;
    // without one the panel just closes. The refusal is kept here rather than passed to say,
    // because it also decides whether the panel stays open.
    QString refusal;
    if (!runAction([&] { refusal = categories_.writePending(); }))
        return;
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    hide();
}

// The selection left a category not yet written: it is written now.
void CategoryPanel::selectionMoved()
{
    // Being queued, this sees the state after the action that moved the selection. Following an
    // add, the current record is already the pending row, so nothing is written; following
    // writePending, nothing is pending, so its reload does not cause a second write.
    if (categories_.hasPending() && !categories_.isPendingRow(categories_.model()->currentRecord()))
        runAction([this] { say(categories_.writePending()); });
}

void CategoryPanel::cellEdited(int record, const QString &field)
{
    // Only the place of the edit is passed on: the typed value is already in the model, where
    // edited reads it.
    runAction([&] { say(categories_.edited(record, field)); });
}

} // namespace lb
