#pragma once

#include "ui/grid_delegate.h"

#include <QStringList>

namespace lb {

// Edits a grid column by choosing one of a fixed list of texts (a column's pick list);
// painting stays the grid's.
class PickListDelegate : public GridDelegate {
    Q_OBJECT

public:
    PickListDelegate(QStringList choices, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList choices_;
};

} // namespace lb
