#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;

namespace lb {

// Whether a key reaches a stock amount field: the digits, "-", ".", Backspace, Enter
// and Esc, and keys that type nothing (arrows, Delete, Tab); every other typed
// character, pasting included, is dropped.
bool isStockAmountKey(const QKeyEvent &key);

// Puts that rule in front of a field ("本次进价", "数量", "实付金额") and makes it an
// amount field (ui/amount_field).
void filterStockAmountKeys(QLineEdit *field);

} // namespace lb
