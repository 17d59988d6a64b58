/*
 * Draws and edits the cells of a grid. Painting starts from the option the model fills in, takes
 * selection and focus out of it, draws column 0 by hand and leaves the other columns to the style.
 * The tooltip path rebuilds the same option to measure whether the key column's text fits. An edit
 * runs through a line edit that is filled from the display text and written back through the
 * model's setData.
 */
#include "ui/grid_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace lb {

namespace {

constexpr QPoint RowNumberOffset(3, 2);

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// A triangle pointing at the row, at the right end of its row-number cell.
void drawCurrentMark(QPainter *painter, const QRect &cell, const QColor &colour)
{
    // A cell 20 pixels high gives 20 / 3 = 6: a triangle 6 wide that reaches 6 above and 6 below
    // the middle.
    const int size = std::max(4, cell.height() / 3);
    const int right = cell.right() - 2;
    const int middle = cell.center().y();
    const QPoint corners[3]{{right - size, middle - size}, {right, middle}, {right - size, middle + size}};
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPolygon(corners, 3);
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The current row keeps its band colours; a mark in its row-number cell shows the line
    // the keys act on.
    const bool current = opt.state & QStyle::State_Selected;
    // Cleared only after the flag above was read; with them set, the style would paint its
    // highlight and focus frame over the band colours.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (index.column() == 0) {
        // The pen, font, clip and render hint changed below must not reach the next cell, which is
        // drawn with the same painter.
        painter->save();
        painter->setClipRect(opt.rect);
        painter->fillRect(opt.rect, opt.backgroundBrush);
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(opt.rect.adjusted(RowNumberOffset.x(), RowNumberOffset.y(), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          opt.text);
        if (current)
            drawCurrentMark(painter, opt.rect, opt.palette.color(QPalette::Text));
        painter->restore();
        return;
    }
    styleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    // An invalid index has column -1, as keyColumn_ has until it is set, so the equality test
    // needs the check for a negative column beside it.
    if (event->type() != QEvent::ToolTip || index.column() != keyColumn_ || keyColumn_ < 0)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle *style = styleOf(opt);
    // Styles commonly inset an item's text by this margin plus one pixel on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).width() - 2 * margin;
    if (opt.fontMetrics.horizontalAdvance(opt.text) > room)
        QToolTip::showText(event->globalPos(), opt.text, view);
    else
        QToolTip::hideText();
    // Handled even when the text fits, so that the base class does not show the model's own
    // tooltip here.
    return true;
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Plain text for every column: numbers keep all their digits (a spin box would cut them).
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast relies on createEditor, so a subclass with another editor must override all three
    // editing methods.
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text());
}

} // namespace lb
