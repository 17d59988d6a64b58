#pragma once

#include <QDialog>

class QTabWidget;

namespace lb {

class DocumentQueryTab;
class MovementTab;
class StockEntryTab;
class StockListTab;

// "库存管理" (TForm8): the stock list, the stock document entry, and the document and
// movement queries, one tab each. It lives for the whole run and keeps its lists.
class StockWindow : public QDialog {
    Q_OBJECT

public:
    explicit StockWindow(QWidget *parent = nullptr);

    // The supplier register that "设置" opens; whenever it closes, the supplier choice
    // is filled again from the register.
    void setSupplierWindow(QDialog *suppliers);
    // The registered names become the supplier choices; the shown text stays.
    void refillSuppliers();

    StockListTab *stockList() const { return stockList_; }
    StockEntryTab *entry() const { return entry_; }
    DocumentQueryTab *documents() const { return documents_; }
    MovementTab *movements() const { return movements_; }
    QTabWidget *tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QTabWidget *tabs_;
    StockListTab *stockList_;
    StockEntryTab *entry_;
    DocumentQueryTab *documents_;
    MovementTab *movements_;
    QDialog *suppliers_ = nullptr;
};

} // namespace lb
