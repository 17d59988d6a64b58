#include "ui/amount_field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace lb {
namespace {

// QLineEdit's own room beside its text (QLineEditPrivate::horizontalMargin), and the cursor's.
constexpr int kInnerMargin = 2;
constexpr int kCursorWidth = 1;

int widthShowing(const QString &text, const QLineEdit *field)
{
    const QMargins textMargins = field->textMargins();
    const QMargins contentsMargins = field->contentsMargins();
    const int contents = field->fontMetrics().horizontalAdvance(text) + 2 * kInnerMargin + kCursorWidth + textMargins.left()
                         + textMargins.right() + contentsMargins.left() + contentsMargins.right();
    // The frame around it as the style draws a line edit (QLineEdit::sizeHint's own reckoning).
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.state |= QStyle::State_Sunken;
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, field->height()), field).width();
}

// A click places the cursor where it lands: the first click that brings the focus selects
// the whole figure instead, unless it dragged a selection of its own. Tab selects all by
// QLineEdit's own rule.
class SelectOnClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QLineEdit *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            clickBroughtFocus_ = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            clickBroughtFocus_ = false;
            break;
        case QEvent::MouseButtonRelease:
            if (clickBroughtFocus_ && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                clickBroughtFocus_ = false;
                if (!field->hasSelectedText())
                    field->selectAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool clickBroughtFocus_ = false;
};

} // namespace

void makeAmountField(QLineEdit *field)
{
    field->setMinimumWidth(widthShowing(QStringLiteral("9,999,999.99"), field));
    field->installEventFilter(new SelectOnClick(field));
}

} // namespace lb
