#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QPushButton;
class QWidget;

namespace lb {

// The Enter key of a form: moves the focus from one box to the next, or runs an action
// (a focused button clicks). Boxes not named here keep their own Enter.
class EnterMoves : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Enter in `from` moves the focus to `to`; a button reached this way clicks on Enter.
    void move(QWidget *from, QWidget *to);
    // Enter in `from` runs the action.
    void run(QWidget *from, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);

    QHash<QObject *, std::function<void()>> actions_;
};

} // namespace lb
