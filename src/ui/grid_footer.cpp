/*
 * Paints a one-line row under a table view, with each column's footer text lined up below its
 * section and an optional notice at the left. Nothing is cached: each paint asks the view's header
 * for positions and the model for texts, so whoever scrolls, resizes or moves columns has to call
 * update().
 */
#include "ui/grid_footer.h"

#include "ui/query_model.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace lb {

namespace {

constexpr int TextMargin = 2;

} // namespace

GridFooter::GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), view_(view)
{
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    // The last pixel is for the line along the top: a font height of 15 gives 15 + 4 + 1 = 20. The
    // width of 0 asks for no room of its own.
    return {0, fontMetrics().height() + 2 * TextMargin + 1};
}

void GridFooter::setNotice(const QString &notice)
{
    notice_ = notice;
    update();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    const auto *model = qobject_cast<const QueryModel *>(view_->model());
    if (!model)
        return;
    QPainter painter(this);
    const QHeaderView *header = view_->horizontalHeader();
    // Section positions are relative to the view's viewport; this row starts elsewhere.
    const int origin = mapFromGlobal(view_->viewport()->mapToGlobal(QPoint())).x();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QRect noticeCell(0, 1, notice_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(notice_) + 2 * TextMargin,
                           height() - 1);
    for (int visual = 0; visual < header->count(); ++visual) {
        // Positions, sizes and footer texts go by logical index, which differs from the visual one
        // once columns have been moved.
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QRect cell(origin + header->sectionViewportPosition(column), 1, header->sectionSize(column), height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        // The text for column 0 has to be empty, or the lookup below would use index -1; column 3
        // reads columns()[2].
        const QString text = model->footerText(column);
        if (text.isEmpty() || cell.intersects(noticeCell))
            continue;
        // Only data columns (1 and on) carry a footer.
        const Qt::Alignment align = model->columns()[column - 1].alignment & Qt::AlignHorizontal_Mask;
        painter.save();
        // Keeps a long text from running into the neighbouring column.
        painter.setClipRect(cell);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(cell.adjusted(TextMargin, 0, -TextMargin, 0), align | Qt::AlignVCenter, text);
        painter.restore();
    }
    if (!notice_.isEmpty()) {
        // Painted last, so that the fill covers the column lines drawn under the notice.
        painter.fillRect(noticeCell, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(noticeCell.adjusted(TextMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, notice_);
    }
}

} // namespace lb
