/*
 * Shared building blocks for the stock list tabs. A tab makes its day pickers, puts them and its
 * other filters in a bar, and then hands bar and grid to layOutListTab, which adds the buttons and
 * connects nothing; that is left to the tab.
 */
#include "stock/list_tab_layout.h"

#include "core/clock.h"
#include "ui/form_controls.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

QDateEdit *namedDayPicker(const QString &objectName, QWidget *parent)
{
    QDateEdit *picker = namedDateEdit(objectName, parent);
    picker->setDate(Clock::now().date());
    return picker;
}

void addDayRange(QHBoxLayout *bar, QDateEdit *from, QDateEdit *to)
{
    addLabelled(bar, QStringLiteral("开始时间："), from);
    addLabelled(bar, QStringLiteral("结束时间"), to);
}

QueryButtons layOutListTab(QWidget *tab, QHBoxLayout *bar, QWidget *grid, const QString &queryName,
                           const QString &exportName)
{
    const QueryButtons buttons{namedButton(queryName, QStringLiteral("查询"), tab),
                               namedButton(exportName, QStringLiteral("导出xls"), tab)};
    bar->addWidget(buttons.query);
    bar->addWidget(buttons.exportButton);
    bar->addStretch();
    // This becomes the tab's own layout, and a widget takes only one, so call this once per tab.
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(bar);
    // The stretch of 1 gives the grid all spare height.
    layout->addWidget(grid, 1);
    return buttons;
}

} // namespace lb
