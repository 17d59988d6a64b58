/*
 * Keeps stock amount fields to digits, minus and point by swallowing other key presses before the
 * field sees them. The rule looks at one key at a time, not at the text that results, so "1-.2"
 * passes it.
 */
#include "stock/amount_key_filter.h"

#include "ui/amount_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace lb {
namespace {

class StockAmountKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true ends the event here, hence the negation.
        if (event->type() == QEvent::KeyPress)
            return !isStockAmountKey(*static_cast<QKeyEvent *>(event));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool isStockAmountKey(const QKeyEvent &key)
{
    // These keys may carry a control character as their text, which the last test would drop, so
    // they are let through first.
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    // Selecting and copying type no character: Ctrl+A selects the amount to type over it.
    if (key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy))
        return true;
    // Asked before the text, since a paste key with empty text would pass the next test.
    if (key.matches(QKeySequence::Paste))
        return false;
    const QString text = key.text();
    if (text.isEmpty())
        return true;
    // The range is compared directly, so a full-width digit is dropped although Unicode counts it
    // as a digit.
    return text.size() == 1 && ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'-' || text[0] == u'.');
}

void filterStockAmountKeys(QLineEdit *field)
{
    // Input methods would type around the key events.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The field is the filter's parent and deletes it.
    field->installEventFilter(new StockAmountKeyFilter(field));
    makeAmountField(field);
}

} // namespace lb
