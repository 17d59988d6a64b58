/*
 * Tests and cuts text by the Unicode control category, which includes tabs and line breaks.
 */
#include "core/code_text.h"

#include <algorithm>

namespace lb {

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString firstLineOf(const QString &text)
{
    QString line;
    // "12", a tab, "3", a line break and "4" give "123".
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            break;
        if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line;
}

} // namespace lb
