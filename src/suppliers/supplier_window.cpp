/*
 * Shows the supplier register in an editable grid, with entry fields below it for adding a
 * supplier. An edit in the grid is first held in edited_, at most one row at a time, and reaches
 * the table when the user moves to another row, saves, adds, imports or closes. Handlers therefore
 * finish the open cell editor first, then write the held row, and only then reload, because
 * reload() discards what is still held.
 */
#include "suppliers/supplier_window.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "import/import_dialog.h"
#include "suppliers/supplier_list.h"
#include "ui/data_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace lb {

SupplierWindow::SupplierWindow(QWidget *parent)
    : QDialog(parent), list_(new QueryModel(supplierListColumns(), this)), grid_(new DataGrid(this))
{
    // The callback answers false while an edited row is still waiting to be written.
    list_->followMasterData([this] { return !edited_; });
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("供货商管理"));
    resize(720, 520);

    grid_->setObjectName(QStringLiteral("DBGridEh2"));
    grid_->setModel(list_);
    grid_->setKeyColumn(1);
    grid_->setReadOnly(false);

    // Same order as the members of SupplierTexts: Button1Click() fills them from fields_[0] to
    // fields_[4] by position.
    const char *const captions[] = {"供货商名称", "联系人", "联系电话", "联系地址", "备    注"};
    auto *panel = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        panel->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        panel->addWidget(fields_[i], i, 1);
    }
    auto *required = new QLabel(QStringLiteral("*"), this);
    required->setStyleSheet(QStringLiteral("color: red;"));
    panel->addWidget(required, 0, 2);

    auto *buttons = new QHBoxLayout;
    const std::pair<const char *, const char *> names[] = {{"Button1", "增加"},
                                                           {"Button2", "删除"},
                                                           {"Button3", "保存"},
                                                           {"importButton", "导入"}};
    const std::function<void()> handlers[] = {[this] { Button1Click(); }, [this] { Button2Click(); },
                                              [this] { Button3Click(); }, [this] { importSuppliers(); }};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(names[i].second), this);
        button->setObjectName(QLatin1String(names[i].first));
        // In a dialog, Enter in a line edit would otherwise press an auto-default button, such as
        // the one that adds.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handlers[i]);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(panel);
    layout->addLayout(buttons);

    connect(list_, &QueryModel::recordEdited, this, [this](int record, const QString &) { rowEdited(record); });
    connect(list_, &QueryModel::currentRecordChanged, this, &SupplierWindow::leaveRow);
}

void SupplierWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; reloading then would drop a held edit.
    if (!event->spontaneous())
        FormShow();
}

void SupplierWindow::FormShow()
{
    runAction([this] { reload(); });
}

void SupplierWindow::reload()
{
    // Cleared before loading, so that a change of current record during the load finds nothing to
    // write.
    edited_.reset();
    list_->load(supplierListQuery());
}

void SupplierWindow::rowEdited(int record)
{
    auto text = [&](const char *field) { return list_->value(record, QLatin1String(field)).toString(); };
    // Copies the whole row with its rowid, so it can be written after the grid has moved on.
    // Further edits of the same row replace the copy with its newer texts.
    edited_ = EditedRow{list_->value(record, QStringLiteral("rid")),
                        {text("ghsmc"), text("lxr"), text("lxdh"), text("lxdz"), text("bz")}};
}

// Moving to another supplier writes the one that was edited.
void SupplierWindow::leaveRow(int record)
{
    // Compared by rowid, not by position, so staying on the same supplier writes nothing.
    if (edited_ && list_->value(record, QStringLiteral("rid")) != edited_->rowid)
        writeEditedRow();
}

// An open cell editor hands its text to the row first.
void SupplierWindow::finishCellEdit()
{
    QTableView *view = grid_->view();
    if (QWidget *editor = view->indexWidget(view->currentIndex())) {
        // Both slots are protected in the view, hence the calls by name. Committing must come
        // before closing: it passes the text to the model, whose recordEdited signal fills edited_
        // for the write that follows.
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

void SupplierWindow::writeEditedRow()
{
    if (!edited_)
        return;
    // Taken out before the write, so a nested call finds nothing held and the row is not written
    // twice. A write that fails is not repeated later.
    const EditedRow row = *edited_;
    edited_.reset();
    runAction([&] { writeSupplier(row.rowid, row.texts); });
}

void SupplierWindow::Button1Click()
{
    finishCellEdit();
    writeEditedRow();
    SupplierTexts texts{fields_[0]->text(), fields_[1]->text(), fields_[2]->text(), fields_[3]->text(), fields_[4]->text()};
    // When addSupplier() throws, the reload and the clearing are skipped, so the typed texts stay
    // for correction.
    runAction([&] {
        addSupplier(texts);
        reload();
        for (QLineEdit *field : fields_)
            field->clear();
    });
}

void SupplierWindow::Button2Click()
{
    finishCellEdit();
    // The position is kept because the reload renumbers the records: after deleting record 2 of 0
    // to 4, the former record 3 stands at 2 and becomes current.
    const int current = list_->currentRecord();
    if (current < 0)
        return;
    const QVariant rowid = list_->value(current, QStringLiteral("rid"));
    runAction([&] {
        deleteSupplier(rowid);
        reload();
        list_->setCurrentRecord(current);
    });
}

void SupplierWindow::Button3Click()
{
    finishCellEdit();
    // Declining leaves the edit held, so moving to another row or closing the window still writes
    // it.
    if (dialogs().confirm(QStringLiteral("确认修改供货商信息?")))
        writeEditedRow();
}

// An edited row is written first, so that the import sees the register as it is shown.
void SupplierWindow::importSuppliers()
{
    finishCellEdit();
    writeEditedRow();
    // The callback reloads the grid so that imported suppliers appear.
    showImportDialog(supplierImportTable(), this, [this] { reload(); });
}

// accept() and reject() both end here, so a held edit is written however the dialog is closed
// through them.
void SupplierWindow::done(int result)
{
    finishCellEdit();
    writeEditedRow();
    QDialog::done(result);
}

} // namespace lb
