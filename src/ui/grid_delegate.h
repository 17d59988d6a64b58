#pragma once

#include <QStyledItemDelegate>

namespace lb {

// Paints a DataGrid's cells: the model's band colours with no selection highlight on
// top, the row number at 3/2 pixels from the cell's corner, and a tooltip with the
// full text of a cut-off cell in the key column. Edits as plain text.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setKeyColumn(int column) { keyColumn_ = column; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int keyColumn_ = -1;
};

} // namespace lb
