/*
 * Shows the operators in an editable grid and writes changes one row at a time. An edit is first
 * only marked in pending_, by the number the row was loaded with, and writePendingEdit stores it
 * when another row becomes current, on save, or before an operator is added. A refused write keeps
 * the mark, so the row can be corrected and tried again. Deleting and setting a password act at
 * once on the current row and also find it by its loaded number, not by the number visible in the
 * grid.
 */
#include "settings/operators_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "settings/operator_accounts.h"
#include "settings/settings_widgets.h"
#include "ui/data_grid.h"
#include "ui/pick_list_delegate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace lb {
namespace {

// The loaded number rides along in every row, so that an edited number still finds its row in czy.
const QString kLoadedId = QStringLiteral("yid");

// The constructor addresses these columns by position, zw as column 3 for its pick list, so a new
// order here must be followed there.
QList<GridColumn> operatorColumns()
{
    const Qt::Alignment centred = Qt::AlignCenter;
    return {
        {QStringLiteral("id"), QStringLiteral("编号"), 70, centred, Footer::None, Qt::black, true},
        {QStringLiteral("mc"), QStringLiteral("名称"), 140, centred, Footer::None, Qt::black, true},
        {QStringLiteral("zw"), QStringLiteral("职务"), 100, centred, Footer::None, Qt::black, true},
    };
}

QLineEdit *box(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    return edit;
}

} // namespace

OperatorsTab::OperatorsTab(QWidget *parent) : QWidget(parent), model_(operatorColumns())
{
    // The condition is false while an edit waits, so that refreshed master data does not replace
    // what the user has typed.
    model_.followMasterData([this] { return !pending_; });
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("operatorList"));
    grid_->setModel(&model_);
    grid_->setKeyColumn(1);
    grid_->setReadOnly(false);
    // Roles are chosen from the fixed list because they are later compared as exact text. The view
    // does not take ownership of a delegate, so the grid is given as its parent.
    grid_->view()->setItemDelegateForColumn(3, new PickListDelegate(operatorRoles(), grid_));
    connect(&model_, &QueryModel::recordEdited, this, [this](int record) { recordEdited(record); });
    connect(&model_, &QueryModel::currentRecordChanged, this, &OperatorsTab::currentRecordChanged);

    selectedPassword_ = box("selectedPassword", this);
    selectedPassword_->setEchoMode(QLineEdit::Password);
    QPushButton *setPassword = settingsButton(QStringLiteral("修改密码"), "setPassword", this);
    QPushButton *remove = settingsButton(QStringLiteral("删除用户"), "deleteOperator", this);
    QPushButton *save = settingsButton(QStringLiteral("保存"), "saveOperators", this);
    connect(setPassword, &QPushButton::clicked, this, &OperatorsTab::setPassword);
    connect(remove, &QPushButton::clicked, this, &OperatorsTab::deleteOperator);
    connect(save, &QPushButton::clicked, this, &OperatorsTab::save);

    auto *addGroup = new QGroupBox(QStringLiteral("增加操作员"), this);
    newName_ = box("addName", addGroup);
    newRole_ = new QComboBox(addGroup);
    newRole_->setObjectName(QStringLiteral("addRole"));
    newRole_->addItems(operatorRoles());
    newPassword_ = box("addPassword", addGroup);
    QPushButton *add = settingsButton(QStringLiteral("增加"), "addOperator", addGroup);
    connect(add, &QPushButton::clicked, this, &OperatorsTab::add);
    auto *addLayout = new QGridLayout(addGroup);
    addLayout->addWidget(new QLabel(QStringLiteral("名称"), addGroup), 0, 0);
    addLayout->addWidget(newName_, 0, 1);
    addLayout->addWidget(new QLabel(QStringLiteral("职务"), addGroup), 1, 0);
    addLayout->addWidget(newRole_, 1, 1);
    addLayout->addWidget(new QLabel(QStringLiteral("密码"), addGroup), 2, 0);
    addLayout->addWidget(newPassword_, 2, 1);
    addLayout->addWidget(add, 3, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(grid_, 1);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QStringLiteral("选中用户密码"), this));
    passwordRow->addWidget(selectedPassword_);
    passwordRow->addWidget(setPassword);
    passwordRow->addWidget(remove);
    left->addLayout(passwordRow);
    left->addWidget(save, 0, Qt::AlignLeft);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(addGroup);
    right->addStretch(1);
    layout->addLayout(right, 2);
}

void OperatorsTab::load()
{
    // The mark is cleared before loading, since a change of the current row during the load could
    // otherwise try to write the old edit. An edit not yet written is thereby given up.
    pending_.reset();
    runAction([this] {
        // The number is selected twice: id can be edited in the grid, while yid keeps the value by
        // which the row is found in czy.
        model_.load(QStringLiteral("SELECT id, mc, zw, id AS yid FROM czy ORDER BY id"));
        model_.fetchAll(); // a short list, worked through whole
    });
}

qlonglong OperatorsTab::loadedId(int record) const
{
    return model_.value(record, kLoadedId).toLongLong();
}

int OperatorsTab::recordOfLoadedId(qlonglong id) const
{
    // A plain search through the records, which works for the whole table because load fetches all
    // of them. It gives -1 when no record has the number.
    for (int record = 0; record < model_.recordCount(); ++record)
        if (loadedId(record) == id)
            return record;
    return -1;
}

void OperatorsTab::recordEdited(int record)
{
    // The loaded number is remembered instead of the record's position, which can change when rows
    // are removed or loaded anew.
    pending_ = loadedId(record);
}

void OperatorsTab::currentRecordChanged(int record)
{
    // No current row (-1) counts as leaving the edited one. If the same row is announced again,
    // nothing is written, even when its visible number was changed from 3 to 8, because its loaded
    // number is still 3.
    if (pending_ && (record < 0 || loadedId(record) != *pending_))
        writePendingEdit();
}

bool OperatorsTab::writePendingEdit()
{
    // Nothing to write counts as success, so callers can simply go on.
    if (!pending_)
        return true;
    const int record = recordOfLoadedId(*pending_);
    OperatorEdit edit;
    edit.loadedId = *pending_;
    edit.id = model_.value(record, QStringLiteral("id"));
    edit.name = model_.value(record, QStringLiteral("mc")).toString();
    edit.role = model_.value(record, QStringLiteral("zw")).toString();
    // LastAdministratorError derives from ActionError, so its handler has to stand first. It can
    // put back the first role because only an administrator can meet this refusal.
    try {
        const qlonglong written = updateOperatorAccount(edit);
        // After 3 was renumbered to 8 the table knows only 8; without this the next edit of the
        // row would still look for 3.
        model_.setValue(record, kLoadedId, written);
        // The name was stored trimmed, so the grid shows it the same way.
        model_.setValue(record, QStringLiteral("mc"), edit.name.trimmed());
        pending_.reset();
        return true;
    } catch (const LastAdministratorError &refusal) {
        // The role goes back to what is stored; any other change of the row stays pending.
        model_.setValue(record, QStringLiteral("zw"), operatorRoles().first());
        dialogs().message(refusal.text());
    } catch (const ActionError &error) {
        dialogs().message(error.text());
    }
    // Reached after either refusal, with pending_ still set.
    return false;
}

void OperatorsTab::add()
{
    // The reload below would drop a waiting edit, so it is written first; if it is refused, no
    // operator is added and the typed fields stay.
    if (!writePendingEdit())
        return;
    qlonglong id = 0;
    if (!runAction([&] {
            id = addOperatorAccount(newName_->text().trimmed(), newRole_->currentText(), newPassword_->text().trimmed());
        }))
        return;
    dialogs().message(QStringLiteral("增加用户成功！"));
    load();
    // The reload has rebuilt the records, so the new operator is looked up by the number he was
    // given.
    model_.setCurrentRecord(recordOfLoadedId(id));
}

void OperatorsTab::setPassword()
{
    const int record = model_.currentRecord();
    if (record < 0 || selectedPassword_->text().isEmpty())
        return;
    const QString name = model_.value(record, QStringLiteral("mc")).toString();
    // The password goes to the stored number, so this also works while a new number in the row is
    // still unsaved.
    if (runAction([&] { setOperatorPassword(loadedId(record), selectedPassword_->text().trimmed()); }))
        dialogs().message(name + QStringLiteral("用户的密码修改成功！"));
}

void OperatorsTab::deleteOperator()
{
    const int record = model_.currentRecord();
    if (record < 0)
        return;
    const qlonglong id = loadedId(record);
    // A refusal comes before the question, so the user is not asked to confirm a deletion that
    // cannot happen.
    if (!runAction([id] { refuseDeletingLastAdministrator(id); }))
        return;
    if (!dialogs().confirm(QStringLiteral("确认删除当前用户: ") + model_.value(record, QStringLiteral("mc")).toString()))
        return;
    if (!runAction([id] { deleteOperatorAccount(id); }))
        return;
    // Cleared before the record is removed: the removal can change the current row, and that would
    // try to write an edit of an operator who no longer exists. The edit of a different row stays
    // marked.
    if (pending_ == id)
        pending_.reset();
    model_.removeRecord(record);
}

void OperatorsTab::save()
{
    // Declining leaves the edit pending, so moving to another row will still write it. The result
    // is not needed here because a refusal has already been shown.
    if (dialogs().confirm(QStringLiteral("确认修改数据库?")))
        writePendingEdit();
}

} // namespace lb
