#pragma once

#include <QVariant>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace lb {

class DataGrid;
class QueryModel;

// "进出明细": posted stock lines by days, product and category, or the lines of one
// document.
class MovementTab : public QWidget {
    Q_OBJECT

public:
    explicit MovementTab(QWidget *parent = nullptr);

    QueryModel *list() const { return list_; }

    void Button8Click(); // "查询"
    void Button9Click(); // "导出xls"
    // Every line of one document, whatever this tab's filters say.
    void showDocumentLines(const QVariant &documentId);

private:
    QLineEdit *search_;   // Edit13
    QComboBox *category_; // ComboBox5
    QDateEdit *from_;     // DateTimePicker1
    QDateEdit *to_;       // DateTimePicker2
    QueryModel *list_;
    DataGrid *grid_; // DBGridEh3
};

} // namespace lb
