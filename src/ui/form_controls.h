#pragma once

#include <QString>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lb {

// Controls of the back-office forms, each carrying its object name.
QLineEdit *namedLineEdit(const QString &objectName, QWidget *parent, const QString &text = QString());
// A field for a product code: what is pasted into it keeps its first line only.
void keepCodeOnOneLine(QLineEdit *edit);
// A box that shows its text only; it keeps the focus out.
QLineEdit *namedReadOnlyEdit(const QString &objectName, QWidget *parent);
QLineEdit *namedPasswordEdit(const QString &objectName, QWidget *parent);
// A button that Enter clicks only where a form says so (never as a dialog's default).
QPushButton *namedButton(const QString &objectName, const QString &caption, QWidget *parent);
// A drop-down that also takes typed text, starting with `text` shown.
QComboBox *namedDropDown(const QString &objectName, const QStringList &items, const QString &text, QWidget *parent);
// New choices for a drop-down; the text shown stays.
void replaceChoices(QComboBox *box, const QStringList &items);
// A date box with a calendar, showing yyyy-MM-dd.
QDateEdit *namedDateEdit(const QString &objectName, QWidget *parent);
// A time box showing yyyy-MM-dd HH:mm:ss (the reports' time ranges).
QDateTimeEdit *namedTimeEdit(const QString &objectName, QWidget *parent);
// A caption followed by its control in a bar.
void addLabelled(QBoxLayout *bar, const QString &caption, QWidget *control);

} // namespace lb
