/*
 * Builds the category filter's choices in code: the entry for all products, then the numbers 1 to
 * 14 as text.
 */
#include "products/category_box.h"

#include "ui/form_controls.h"

namespace lb {

QComboBox *namedCategoryBox(const QString &objectName, QWidget *parent)
{
    QStringList choices{QStringLiteral("所有商品")};
    for (int category = 1; category <= 14; ++category)
        choices.append(QString::number(category));
    return namedDropDown(objectName, choices, choices.first(), parent);
}

} // namespace lb
