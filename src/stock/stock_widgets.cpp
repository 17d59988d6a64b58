/*
 * Creates the input controls for the stock window's bars and sets the behaviour they share. Each
 * maker gives the control its parent, which owns it, and an object name by which it can be found;
 * addLabelled then places it in a bar behind its caption.
 */
#include "stock/stock_widgets.h"

#include "core/clock.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

QLineEdit *makeField(QWidget *parent, const char *name, bool readOnly)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(readOnly);
    return field;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Qt makes push buttons inside a dialog auto-default, so Enter in a field could click one
    // without this.
    button->setAutoDefault(false);
    return button;
}

QComboBox *makeCategoryBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Typed text is usable as the current text but does not become a new entry in the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(QStringLiteral("所有商品"));
    for (int category = 1; category <= 14; ++category)
        box->addItem(QString::number(category));
    box->setCurrentIndex(0);
    return box;
}

QDateEdit *makeDayPicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(Clock::now().date(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

void addLabelled(QBoxLayout *bar, const QString &caption, QWidget *control)
{
    // The label takes the control's parent, so give the control its parent before calling this.
    bar->addWidget(new QLabel(caption, control->parentWidget()));
    bar->addWidget(control);
}

} // namespace lb
