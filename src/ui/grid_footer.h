#pragma once

#include <QFontMetrics>
#include <QRect>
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

    // The width a column needs to show a figure a shop reaches (nine digits and cents).
    static int figureWidth(const QFontMetrics &metrics);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the footer of model column `column` is drawn, in this row's coordinates.
    QRect cellOf(int column) const;

    QTableView *view_;
    QString notice_;
};

} // namespace lb
