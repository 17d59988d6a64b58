#include "core/title_kept_whole.h"

#include <QFontMetrics>

namespace lb {

int titleBarWidth(const QString &title, const QFont &font)
{
    QFont titleFont = font;
    titleFont.setBold(true);
    if (font.pointSizeF() > 0)
        titleFont.setPointSizeF(font.pointSizeF() * 4 / 3);
    else
        titleFont.setPixelSize(font.pixelSize() * 4 / 3);
    const QFontMetrics metrics(titleFont);
    // The icon and three buttons, each about as wide as the bar is high: twice the title's height.
    const int buttons = 4 * 2 * metrics.height();
    return metrics.horizontalAdvance(title) + buttons;
}

} // namespace lb
