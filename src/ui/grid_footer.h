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
    // A text shown at the start of the row (e.g. while the grid sorts), over the
    // footers it would cover; empty for none.
    void setNotice(const QString &notice);
    QString notice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *view_;
    QString notice_;
};

} // namespace lb
