#pragma once

#include <QVariant>
#include <QWidget>

class QDateEdit;

namespace lb {

class DataGrid;
class QueryModel;

// "单据查询": posted stock documents of a range of days; a double-click on one asks
// for its lines.
class DocumentQueryTab : public QWidget {
    Q_OBJECT

public:
    explicit DocumentQueryTab(QWidget *parent = nullptr);

    QueryModel *list() const { return list_; }

    void Button11Click(); // "查询"
    void Button12Click(); // "导出xls"

signals:
    void documentChosen(const QVariant &documentId);

private:
    QDateEdit *from_; // DateTimePicker3
    QDateEdit *to_;   // DateTimePicker4
    QueryModel *list_;
    DataGrid *grid_; // DBGridEh4
};

} // namespace lb
