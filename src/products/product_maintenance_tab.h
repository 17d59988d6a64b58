#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lb {

class DataGrid;
class ProductListModel;

// The tab "商品管理": every product, corrected in place with the edits held until
// "修改保存" (or "删除") writes them in one transaction; search by exact code,
// export, and the download to the label scale.
class ProductMaintenanceTab : public QWidget {
    Q_OBJECT

public:
    explicit ProductMaintenanceTab(QWidget *parent = nullptr);

    ProductListModel *products() const { return products_; }

    // Opening the reports window: every product, held edits dropped.
    void FormShow();
    void Button3Click();   // 查询
    void Button4Click();   // 修改保存
    void Button7Click();   // 删除
    void Button10Click();  // 导出xls
    void Button6Click();   // 下传电子秤
    void importProducts(); // 导入
    // Whether the window may close: no edits held, or the person drops them.
    bool mayClose();

private:
    void finishEditing();

    ProductListModel *products_ = nullptr;
    QLineEdit *search_ = nullptr; // Edit1
    DataGrid *grid_ = nullptr;    // DBGridEh3
};

} // namespace lb
