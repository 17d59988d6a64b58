/*
 * Draws a grid's column titles and shows the whole text of a cut-off one. The style draws only the
 * frame of a section; title and sort arrow are put on top here. titleRect decides how much width a
 * title gets, and cutOffTitle measures against the same rectangle, so tooltip and painting agree
 * on what fits. Sort markers are read from the model at each paint, not kept here.
 */
#include "ui/grid_header.h"

#include "ui/query_model.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace lb {

namespace {

constexpr int TitleHeight = 20;
constexpr int TextMargin = 3;
constexpr int ArrowWidth = 8;

} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A QHeaderView made on its own does not react to clicks, unlike the one a QTableView creates
    // for itself.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(1);
}

void GridHeader::setKeyColumn(int column)
{
    keyColumn_ = column;
    // A header paints on its viewport, so that is the widget to update.
    viewport()->update();
}

void GridHeader::setTitleColor(int column, const QColor &color)
{
    titleColors_.insert(column, color);
    viewport()->update();
}

const QueryModel *GridHeader::queryModel() const
{
    // Null for another kind of model; the callers then treat every column as unsorted.
    return qobject_cast<const QueryModel *>(model());
}

QSize GridHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), TitleHeight};
}

QRect GridHeader::titleRect(const QRect &section, int logicalIndex) const
{
    const QueryModel *m = queryModel();
    const bool marked = m && m->sortMarker(logicalIndex) != SortMarker::None;
    // A section 100 pixels wide leaves its title 94, or 83 when a marker takes 8 for the arrow and
    // 3 for its gap.
    return section.adjusted(TextMargin, 0, -TextMargin - (marked ? ArrowWidth + TextMargin : 0), 0);
}

QString GridHeader::cutOffTitle(int logicalIndex) const
{
    if (logicalIndex != keyColumn_ || !model())
        return {};
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    // Placed at the origin because only the width enters the comparison.
    const QRect section(0, 0, sectionSize(logicalIndex), height());
    return fontMetrics().horizontalAdvance(text) > titleRect(section, logicalIndex).width() ? text : QString();
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    painter->save();
    painter->setClipRect(rect);
    if (logicalIndex == keyColumn_) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = rect;
        // The bevel is the button's frame without a label; raised shows it unpressed.
        button.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, painter, this);
    } else {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        // Fills in the section's title among other things, so the text can be cleared only after
        // this call.
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        opt.text.clear(); // drawn below, beside our own marker
        opt.sortIndicator = QStyleOptionHeader::None;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    // A copy, so that a title's own colour stays with this section; the arrow below keeps the
    // header's normal colour.
    QPalette titlePalette = palette();
    if (titleColors_.contains(logicalIndex))
        titlePalette.setColor(QPalette::ButtonText, titleColors_.value(logicalIndex));
    style()->drawItemText(painter, titleRect(rect, logicalIndex), Qt::AlignCenter, titlePalette, isEnabled(), text,
                          QPalette::ButtonText);

    const SortMarker marker = queryModel() ? queryModel()->sortMarker(logicalIndex) : SortMarker::None;
    if (marker != SortMarker::None) {
        // Up for ascending, down for descending, at the right end of the title.
        const int right = rect.right() - TextMargin;
        const int mid = rect.center().y();
        const int half = ArrowWidth / 2;
        // With right 97 and mid 10, ascending gives the corners (89, 12), (97, 12) and (93, 8): a
        // base 8 wide with its tip 4 higher.
        const QPolygon arrow =
            marker == SortMarker::Ascending
                ? QPolygon({QPoint(right - ArrowWidth, mid + 2), QPoint(right, mid + 2), QPoint(right - half, mid - 2)})
                : QPolygon({QPoint(right - ArrowWidth, mid - 2), QPoint(right, mid - 2), QPoint(right - half, mid + 2)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

bool GridHeader::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString full = cutOffTitle(logicalIndexAt(help->pos()));
        if (full.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), full, this);
        // Consumed in both cases, which keeps QHeaderView's own tooltip handling out.
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace lb
