#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace lb {

// The category filter of a list: "所有商品" (shown at first) and the categories "1" to
// "14"; any text may be typed.
QComboBox *namedCategoryBox(const QString &objectName, QWidget *parent);

} // namespace lb
