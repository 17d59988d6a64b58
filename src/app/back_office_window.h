#pragma once

#include <QDialog>

namespace lb {

// A back-office window (members, suppliers, stock, reports, settings) that the till opens
// from its menu; each gets its contents from its own area.
QDialog *makeBackOfficeWindow(const char *objectName, const QString &caption, QWidget *parent = nullptr);

} // namespace lb
