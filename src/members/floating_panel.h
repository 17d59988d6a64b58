#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QVBoxLayout;

namespace lb {

// A panel that lies over the member list: a caption bar to drag it by, and its
// controls below. It is shown and hidden only by its buttons; several may be up at once.
class FloatingPanel : public QFrame {
    Q_OBJECT

public:
    FloatingPanel(const char *objectName, const QString &caption, QWidget *parent);

    QVBoxLayout *body() const { return body_; }
    // Shows the panel where it was last (the window gives each its first place), above
    // the other panels, moved as far as needed to lie whole within the list area.
    void showOverList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint placeInList(const QPoint &wanted) const;

    QLabel *caption_;
    QVBoxLayout *body_;
    QPoint dragOffset_;
};

} // namespace lb
