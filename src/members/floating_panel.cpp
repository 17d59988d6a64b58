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
}

void FloatingPanel::showOverList()
{
    adjustSize();
    show();
    raise();
}

// Dragging the caption bar moves the panel within the list area.
bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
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
            const QPoint target = mapToParent(mouse->position().toPoint() - dragOffset_);
            const QRect area = parentWidget()->rect();
            move(std::clamp(target.x(), 0, std::max(0, area.width() - width())),
                 std::clamp(target.y(), 0, std::max(0, area.height() - height())));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace lb
