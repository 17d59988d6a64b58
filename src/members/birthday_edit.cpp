#include "members/birthday_edit.h"

#include "core/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace lb {
namespace {

// The blank box holds this date, below any real birthday, and shows no text for it.
const QDate kNoBirthday{1900, 1, 1};

} // namespace

BirthdayEdit::BirthdayEdit(const QString &objectName, QWidget *parent) : QDateEdit(parent)
{
    setObjectName(objectName);
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kNoBirthday);
    setSpecialValueText(QStringLiteral(" "));
    setToolTip(QStringLiteral("按 Delete 键清空生日"));
    setBirthday(QDate());
    calendarWidget()->installEventFilter(this);
}

void BirthdayEdit::setBirthday(const QDate &day)
{
    setDate(day.isValid() && day > kNoBirthday ? day : kNoBirthday);
}

QDate BirthdayEdit::birthday() const
{
    return date() == kNoBirthday ? QDate() : date();
}

void BirthdayEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        setBirthday(QDate());
        event->accept();
        return;
    }
    // A blank box shows no sections to type into: a digit starts from today's date, its
    // year chosen, so that the date typed replaces it.
    if (!birthday().isValid() && !event->text().isEmpty() && event->text().front().isDigit()) {
        setDate(Clock::now().date());
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    QDateEdit::keyPressEvent(event);
}

// A blank box would open its calendar in January 1900.
bool BirthdayEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == calendarWidget() && event->type() == QEvent::Show && !birthday().isValid()) {
        const QDate today = Clock::now().date();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace lb
