#pragma once

#include "stock/stock_lines.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace lb {

class DataGrid;
class QueryModel;

// "库存调整": a stock document built line by line in jhsp2 (so it survives closing the
// program) and posted with "保存". The rules live in stock_lines.h and stock_posting.h;
// this tab wires fields, keys and buttons to them.
class StockEntryTab : public QWidget {
    Q_OBJECT

public:
    explicit StockEntryTab(QWidget *parent = nullptr);

    QueryModel *lines() const { return lines_; }
    QComboBox *supplierBox() const { return supplier_; }
    // "设置" opens the supplier register.
    std::function<void()> openSuppliers;

    // Each time the window is shown: every line in entry, and the operator's payable.
    void FormShow();

    void Edit2Enter();   // look the product up
    void Button2Click(); // "添加"
    void Button5Click(); // "删除"
    void Edit15Enter();  // the discount
    void Button4Click(); // "保存": post

private:
    void reloadLines();
    void showPayable(bool emptyWhenNone);
    void showProduct(const StockProduct *product);

    std::optional<StockProduct> product_; // the last lookup's product
    QLineEdit *code_;                     // Edit2
    QLineEdit *price_;                    // Edit7
    QLineEdit *quantity_;                 // Edit8
    QLineEdit *name_;                     // Edit4
    QLineEdit *stock_;                    // Edit5
    QLineEdit *lastPrice_;                // Edit6
    QLineEdit *retail_;                   // Edit9
    QLineEdit *size_;                     // Edit10
    QLineEdit *unit_;                     // Edit11
    QueryModel *lines_;
    DataGrid *grid_;      // DBGridEh2
    QComboBox *type_;     // ComboBox2
    QComboBox *supplier_; // ComboBox3
    QLineEdit *payable_;  // Edit14
    QLineEdit *paid_;     // Edit15
    QLineEdit *discount_; // Edit16
    QLineEdit *remarks_;  // Edit3
    QPushButton *post_;   // Button4
};

} // namespace lb
