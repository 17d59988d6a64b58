#pragma once

#include <QString>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lb {

// Controls of the stock window's bars, each carrying its original name.
QLineEdit *makeField(QWidget *parent, const char *name, bool readOnly = false);
// Enter belongs to the fields: no button is ever clicked by it as a default.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);
// "所有商品" and the categories "1" to "14"; any text may be typed.
QComboBox *makeCategoryBox(QWidget *parent, const char *name);
// A date-only picker with a calendar, starting at today.
QDateEdit *makeDayPicker(QWidget *parent, const char *name);
// A caption followed by its control in a bar.
void addLabelled(QBoxLayout *bar, const QString &caption, QWidget *control);

} // namespace lb
