#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace lb {

class DataGrid;
class QueryModel;

// "库存查询": products with their stock and its value at cost and at retail. Loaded
// only by "查询" (or Enter in the search field); the last result stays while the
// program runs.
class StockListTab : public QWidget {
    Q_OBJECT

public:
    explicit StockListTab(QWidget *parent = nullptr);

    QueryModel *list() const { return list_; }

    void Button3Click();  // "查询"
    void Button10Click(); // "导出xls"

private:
    QLineEdit *search_;   // Edit1
    QComboBox *category_; // ComboBox1
    QueryModel *list_;
    DataGrid *grid_; // DBGridEh1
};

} // namespace lb
