#pragma once

#include <QString>

class QDateEdit;
class QWidget;

namespace lb {

// A day picker of a stock list's range, starting at today.
QDateEdit *namedDayPicker(const QString &objectName, QWidget *parent);

} // namespace lb
