#pragma once

#include <QString>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace lb {

// A day picker of a stock list's range, starting at today.
QDateEdit *namedDayPicker(const QString &objectName, QWidget *parent);
// "开始时间：" and "结束时间" with their pickers, in a list's query bar.
void addDayRange(QHBoxLayout *bar, QDateEdit *from, QDateEdit *to);

// The two buttons that end a list's query bar.
struct QueryButtons {
    QPushButton *query;        // "查询"
    QPushButton *exportButton; // "导出xls"
};

// Lays a stock list tab out: its query bar, ended by the two buttons under the given
// object names, over the grid.
QueryButtons layOutListTab(QWidget *tab, QHBoxLayout *bar, QWidget *grid, const QString &queryName,
                           const QString &exportName);

} // namespace lb
