/*
 * Draws a row of footer texts under a table view, with texts and alignments from the view's
 * QueryModel and positions from its horizontal header. No geometry is kept: painting and tooltips
 * both ask cellOf for the columns as they are now. Nothing here listens to the header, so whoever
 * moves or resizes columns has to have this widget repainted. The notice is painted last, over the
 * left end.
 */
#include "ui/grid_footer.h"

#include "ui/query_model.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>

namespace lb {

namespace {

constexpr int TextMargin = 2;

} // namespace

int GridFooter::figureWidth(const QFontMetrics &metrics)
{
    // 6 pixels beyond the sample text. Painting and tooltip take 4 off the cell's width, so a
    // figure of this length stays whole with 2 to spare.
    return metrics.horizontalAdvance(QStringLiteral("999999999.99")) + 2 * TextMargin + 2;
}

QRect GridFooter::cellOf(int column) const
{
    const QHeaderView *header = view_->horizontalHeader();
    // Section positions are relative to the view's viewport; this row starts elsewhere.
    const int origin = mapFromGlobal(view_->viewport()->mapToGlobal(QPoint())).x();
    // Starts at y 1 to leave the separator line at y 0 free. A hidden section has size 0, so its
    // cell contains no point.
    return {origin + header->sectionViewportPosition(column), 1, header->sectionSize(column), height() - 1};
}

bool GridFooter::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // A figure cut short shows whole in its tooltip.
    const auto *help = static_cast<QHelpEvent *>(event);
    const auto *model = qobject_cast<const QueryModel *>(view_->model());
    int column = 0;
    // With no column under the mouse the loop ends at the section count, for which the model gives
    // an empty text.
    while (column < view_->horizontalHeader()->count() && !cellOf(column).contains(help->pos()))
        ++column;
    const QString text = model && column > 0 ? model->footerText(column) : QString();
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > cellOf(column).width() - 2 * TextMargin)
        QToolTip::showText(help->globalPos(), text, this);
    else
        QToolTip::hideText();
    return true;
}

GridFooter::GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), view_(view)
{
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    // One line of text, a margin above and below, and a pixel for the separator line; the width is
    // left to the layout.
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
    // Without a QueryModel the row stays bare, the notice included.
    if (!model)
        return;
    QPainter painter(this);
    const QHeaderView *header = view_->horizontalHeader();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QRect noticeCell(0, 1, notice_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(notice_) + 2 * TextMargin,
                           height() - 1);
    // Goes by visual position, so the model's column number has to be looked up for columns the
    // user has moved.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QRect cell = cellOf(column);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = model->footerText(column);
        if (text.isEmpty() || cell.intersects(noticeCell))
            continue;
        // Only data columns (1 and on) carry a footer.
        const Qt::Alignment align = model->columns()[column - 1].alignment & Qt::AlignHorizontal_Mask;
        painter.save();
        painter.setClipRect(cell);
        painter.setPen(palette().color(QPalette::WindowText));
        // Too wide for its column: cut visibly ("…"), whole in the tooltip.
        const QRect room = cell.adjusted(TextMargin, 0, -TextMargin, 0);
        // Cut to the room between the margins, the same width the tooltip test compares against.
        painter.drawText(room, align | Qt::AlignVCenter, fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
        painter.restore();
    }
    if (!notice_.isEmpty()) {
        // Blanks the column lines already drawn where the notice goes.
        painter.fillRect(noticeCell, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(noticeCell.adjusted(TextMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, notice_);
    }
}

} // namespace lb
