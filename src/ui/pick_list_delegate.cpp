/*
 * Edits a cell with a combo box of fixed texts in place of the grid's line edit, writing the
 * chosen text back through the model's setData.
 */
#include "ui/pick_list_delegate.h"

#include <QComboBox>

namespace lb {

PickListDelegate::PickListDelegate(QStringList choices, QObject *parent) : GridDelegate(parent), choices_(std::move(choices))
{
}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QComboBox(parent);
    editor->addItems(choices_);
    return editor;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The box is not editable, so a text outside the choices leaves the first one selected.
    static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::DisplayRole).toString());
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText());
}

} // namespace lb
