#pragma once

#include <QFont>
#include <QLabel>
#include <functional>

namespace lb {

// A label that answers a mouse click (the till's sale number, the login's hot spot).
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (clicked)
            clicked();
    }
};

// The base font at a size in pixels, as the windows' layouts give them.
inline QFont pixelFont(const QFont &base, int pixels, bool bold = false)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace lb
