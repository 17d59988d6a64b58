/*
 * Maps each watched object to an action, runs it when Enter is pressed there and swallows the key.
 */
#include "ui/enter_moves.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

void EnterMoves::move(QWidget *from, QWidget *to)
{
    run(from, [to] { to->setFocus(Qt::OtherFocusReason); });
    // An action the button already has stays; a later run() for it replaces the click.
    if (auto *button = qobject_cast<QPushButton *>(to); button && !actions_.contains(button))
        run(button, [button] { button->click(); });
}

void EnterMoves::run(QWidget *from, std::function<void()> action)
{
    // Stored before watch(), which copies the action from the map to a drop-down's line edit. A
    // box made editable afterwards is not covered.
    actions_.insert(from, std::move(action));
    watch(from);
}

// An editable drop-down takes its keys in its line edit.
void EnterMoves::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    if (auto *box = qobject_cast<QComboBox *>(widget); box && box->lineEdit()) {
        actions_.insert(box->lineEdit(), actions_.value(widget));
        box->lineEdit()->installEventFilter(this);
    }
}

bool EnterMoves::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && actions_.contains(watched)) {
            actions_.value(watched)();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lb
