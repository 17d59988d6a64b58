#pragma once

#include "ui/query_model.h"

#include <QWidget>

class QTableView;

namespace lb {

class GridDelegate;
class GridFooter;
class GridHeader;

// The one list component of the program: a table over a QueryModel with banded rows,
// the row-number column, title-click sorting with markers, a footer row with the
// columns' sums or counts, the key column's title drawn as a push button with a
// tooltip for cut-off text, and columns scaled to fill the width. While the model sorts
// in the background the grid shows a busy cursor and "正在排序…", and Esc in its window
// stops the sort.
class DataGrid : public QWidget {
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    // The grid shows this model (not owned); its current record follows the grid's
    // current row and the other way round.
    void setModel(QueryModel *model);
    QueryModel *model() const { return model_; }
    // Model column whose title is drawn as a push button (-1: none).
    void setKeyColumn(int column);
    int keyColumn() const { return keyColumn_; }
    // Model column whose title is drawn in `color`.
    void setTitleColor(int column, const QColor &color);
    QColor titleColor(int column) const;
    // Read-only grids (the default) never take the keyboard focus.
    void setReadOnly(bool readOnly);
    QTableView *view() const { return view_; }
    // The footer row's text under model column `column`, as shown.
    QString footerText(int column) const;
    // The text the footer row shows at its start ("正在排序…" while the model sorts).
    QString footerNotice() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void showCurrentRecord(int record);
    void showSorting(bool sorting);

    QueryModel *model_ = nullptr;
    QTableView *view_ = nullptr;
    GridHeader *header_ = nullptr;
    GridDelegate *delegate_ = nullptr;
    GridFooter *footer_ = nullptr;
    int keyColumn_ = -1;
    int fittedWidth_ = -1;
};

} // namespace lb
