#include "stock/list_tab_layout.h"

#include "core/clock.h"
#include "ui/form_controls.h"

#include <QDateEdit>

namespace lb {

QDateEdit *namedDayPicker(const QString &objectName, QWidget *parent)
{
    QDateEdit *picker = namedDateEdit(objectName, parent);
    picker->setDate(Clock::now().date());
    return picker;
}

} // namespace lb
