#pragma once

#include "ui/grid_delegate.h"

#include <QStringList>

namespace lb {

// A grid column whose value is chosen from fixed choices ("是"/"否"): painted like
// every other cell, edited with a drop-down list.
class PickListDelegate : public GridDelegate {
    Q_OBJECT

public:
    PickListDelegate(QStringList choices, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList choices_;
};

} // namespace lb
