#include "members/floating_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace lb {

FloatingPanel::FloatingPanel(const char *objectName, const QString &caption, QWidget *parent)
    : QFrame(parent), caption_(new QLabel(caption, this)), body_(new QVBoxLayout)
{
    setObjectName(QLatin1String(objectName));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    caption_->setStyleSheet(QStringLiteral("background: rgb(10, 36, 106); color: white; padding: 3px;"));
    caption_->setCursor(Qt::SizeAllCursor);
    caption_->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(caption_);
    body_->setContentsMargins(6, 2, 6, 0);
    layout->addLayout(body_);
    hide();
    parent->installEventFilter(this);
}

void FloatingPanel::showOverList()
{
    adjustSize();
    move(placeInList(pos()));
    show();
    raise();
}

// The nearest place to `wanted` where the whole panel lies within the list area.
QPoint FloatingPanel::placeInList(const QPoint &wanted) const
{
    const QRect area = parentWidget()->rect();
    return {std::clamp(wanted.x(), 0, std::max(0, area.width() - width())),
            std::clamp(wanted.y(), 0, std::max(0, area.height() - height()))};
}

// Dragging the caption bar moves the panel within the list area; a smaller window
// moves an open panel back inside.
bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        move(placeInList(pos()));
    // The caption gets every kind of event (polish, paint, ...): only presses and moves are mouse events.
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == caption_ && (press || event->type() == QEvent::MouseMove)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (press && mouse->button() == Qt::LeftButton) {
            dragOffset_ = mouse->position().toPoint();
            raise();
            return true;
        }
        if (!press && (mouse->buttons() & Qt::LeftButton)) {
            move(placeInList(mapToParent(mouse->position().toPoint() - dragOffset_)));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace lb
