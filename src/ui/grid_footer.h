#pragma once

#include <QWidget>

class QTableView;

namespace lb {

// The footer row under a grid's rows: each column's sum or count, in the window
// background colour, lined up with the columns as they are sized and scrolled.
class GridFooter : public QWidget {
    Q_OBJECT

public:
    GridFooter(QTableView *view, QWidget *parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *view_;
};

} // namespace lb
