/*
 * Creates form widgets under a given parent, which owns them, with name, focus, echo and format
 * settings applied, and adjusts or lays out widgets that already exist.
 */
#include "ui/form_controls.h"

#include "core/code_text.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

QLineEdit *namedLineEdit(const QString &objectName, QWidget *parent, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    return edit;
}

QLineEdit *namedReadOnlyEdit(const QString &objectName, QWidget *parent)
{
    QLineEdit *edit = namedLineEdit(objectName, parent);
    edit->setReadOnly(true);
    // Read-only alone would still let Tab or a click focus the box.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QLineEdit *namedPasswordEdit(const QString &objectName, QWidget *parent)
{
    QLineEdit *edit = namedLineEdit(objectName, parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton *namedButton(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Inside a QDialog a push button is auto-default unless told otherwise, so Enter in another
    // field could click it.
    button->setAutoDefault(false);
    return button;
}

QComboBox *namedDropDown(const QString &objectName, const QStringList &items, const QString &text, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    // Without this, Enter would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Filling an empty box selects its first item. Clearing the index also clears the edit text,
    // so the starting text is set last.
    box->setCurrentIndex(-1);
    box->setEditText(text);
    return box;
}

void replaceChoices(QComboBox *box, const QStringList &items)
{
    // Saved first because clear() empties the edit text and addItems() then shows the first new
    // item.
    const QString shown = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(shown);
}

void keepCodeOnOneLine(QLineEdit *edit)
{
    // setText() emits textChanged again, so this runs on its own result and stops once the text
    // holds no control character.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        if (hasControlCharacter(text))
            edit->setText(firstLineOf(text));
    });
}

QDateEdit *namedDateEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QDateTimeEdit *namedTimeEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return edit;
}

void addLabelled(QBoxLayout *bar, const QString &caption, QWidget *control)
{
    // The caption takes the control's parent, so one form owns both.
    bar->addWidget(new QLabel(caption, control->parentWidget()));
    bar->addWidget(control);
}

} // namespace lb
