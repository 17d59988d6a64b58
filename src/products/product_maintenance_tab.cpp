/*
 * Lays out the product tab and turns its buttons into actions on the ProductListModel. Edits
 * gather in the model's ProductChanges, and saving or deleting writes them and then has the model
 * take them over. Whatever depends on the held edits being complete first calls finishEditing,
 * since text in an open cell editor has not reached the model yet. Database work runs inside
 * runAction, so a step that throws also skips the steps after it.
 */
#include "products/product_maintenance_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "export/spreadsheet_export.h"
#include "import/import_dialog.h"
#include "products/category_legend.h"
#include "products/plu_download.h"
#include "products/product_import.h"
#include "products/product_list_model.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"
#include "ui/pick_list_delegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lb {
namespace {

constexpr int kPointsColumn = 8; // "积分", after the row number and seven others

QPushButton *button(const char *name, const char *caption, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog, Enter presses an auto-default button; here Enter in the search field must only
    // search.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ProductMaintenanceTab::ProductMaintenanceTab(QWidget *parent) : QWidget(parent), products_(new ProductListModel(this))
{
    auto *bar = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Edit1"));
    keepCodeOnOneLine(search_);
    search_->setFixedWidth(160);
    auto *searchButton = button("Button3", "查询", this);
    auto *saveButton = button("Button4", "修改保存", this);
    auto *deleteButton = button("Button7", "删除", this);
    auto *exportButton = button("Button10", "导出xls", this);
    auto *importButton = button("importButton", "导入", this);
    auto *scaleButton = button("Button6", "下传电子秤", this);
    scaleButton->setToolTip(QStringLiteral("目前仅支持大华电子秤"));
    bar->addWidget(new QLabel(QStringLiteral("输入商品条码/名称："), this));
    bar->addWidget(search_);
    for (QPushButton *b : {searchButton, saveButton, deleteButton, exportButton, importButton, scaleButton})
        bar->addWidget(b);
    bar->addStretch(1);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridEh3"));
    grid_->setModel(products_);
    grid_->setKeyColumn(1);
    grid_->setReadOnly(false);
    // A view does not own a column delegate, so the view is made its parent. The two choices are
    // the texts the model shows for this column.
    grid_->view()->setItemDelegateForColumn(kPointsColumn, new PickListDelegate({QStringLiteral("是"), QStringLiteral("否")},
                                                                                grid_->view()));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);
    layout->addWidget(makeCategoryLegend(this));

    connect(search_, &QLineEdit::returnPressed, this, &ProductMaintenanceTab::Button3Click);
    connect(searchButton, &QPushButton::clicked, this, &ProductMaintenanceTab::Button3Click);
    connect(saveButton, &QPushButton::clicked, this, &ProductMaintenanceTab::Button4Click);
    connect(deleteButton, &QPushButton::clicked, this, &ProductMaintenanceTab::Button7Click);
    connect(exportButton, &QPushButton::clicked, this, &ProductMaintenanceTab::Button10Click);
    connect(scaleButton, &QPushButton::clicked, this, &ProductMaintenanceTab::Button6Click);
    connect(importButton, &QPushButton::clicked, this, &ProductMaintenanceTab::importProducts);
}

void ProductMaintenanceTab::FormShow()
{
    // An empty code loads every product and drops the held edits.
    runAction([this] { products_->search(QString()); });
}

void ProductMaintenanceTab::Button3Click()
{
    runAction([this] { products_->search(search_->text()); });
}

void ProductMaintenanceTab::Button4Click()
{
    if (!dialogs().confirm(QStringLiteral("确认修改数据库?")))
        return;
    // Comes after the question, so a person who declines keeps the cell editor open.
    finishEditing();
    runAction([this] {
        // The order matters: if write() throws, takeSaved() is not reached, and the edits stay
        // held for another attempt.
        products_->changes().write();
        products_->takeSaved();
    });
}

void ProductMaintenanceTab::Button7Click()
{
    const int current = products_->currentRecord();
    if (current < 0 || !dialogs().confirm(QStringLiteral("确认删除当前商品?")))
        return;
    finishEditing();
    runAction([this, current] {
        // One transaction deletes the product and writes the held edits of the others too. The
        // stored code is passed because the database does not know a code that is only held: with
        // 001 edited to 002 and unsaved, the row to delete is still 001.
        products_->changes().write({products_->storedId(current)});
        products_->takeSaved(current);
    });
}

bool ProductMaintenanceTab::mayClose()
{
    // Without this, a cell still being typed into would not count, and the window could close
    // without asking.
    finishEditing();
    return products_->changes().isEmpty() || dialogs().confirm(QStringLiteral("有未保存的修改，确定放弃吗？"));
}

void ProductMaintenanceTab::Button10Click()
{
    runAction([this] { ExportToSpreadsheet(QStringLiteral("商品信息"), *products_); });
}

// Held edits are dropped with the reload after an import, so they are saved or kept first.
void ProductMaintenanceTab::importProducts()
{
    finishEditing();
    if (!products_->changes().isEmpty()) {
        dialogs().message(QStringLiteral("请先“修改保存”或重新“查询”，再导入商品。"));
        return;
    }
    // The callback repeats the search with the text then in the field, so the list shows the
    // imported values.
    showImportDialog(productImportTable(), this, [this] { products_->search(search_->text()); });
}

void ProductMaintenanceTab::Button6Click()
{
    if (!downloadToScale(readInstallSettings()))
        dialogs().message(QStringLiteral("请安装大华电子秤上位机软件！"));
}

// The cell being typed into counts as held before the held edits are written.
void ProductMaintenanceTab::finishEditing()
{
    QTableView *view = grid_->view();
    // An open cell editor is a child of the viewport; a closed one is hidden until deleted.
    for (QWidget *editor : view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (editor->isHidden())
            continue;
        // The open editor belongs to the current cell, and its delegate depends on the column:
        // "积分" has its own.
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(view->currentIndex());
        // Commit before close: the view answers commitData by passing the editor's value to the
        // model's setData, while closeEditor alone would discard the text. A value setData refuses
        // is not held.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
    }
}

} // namespace lb
