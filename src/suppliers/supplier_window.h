#pragma once

#include "suppliers/supplier_register.h"
#include "ui/query_model.h"

#include <QDialog>
#include <optional>

class QLineEdit;

namespace lb {

class DataGrid;
class QueryModel;

// "供货商管理" (TForm9): the supplier register, edited in place in its grid (an edited
// row is written when the user leaves it) or added from the entry panel.
class SupplierWindow : public QDialog {
    Q_OBJECT

public:
    explicit SupplierWindow(QWidget *parent = nullptr);

    QueryModel *list() const { return list_; }

    void Button1Click();    // "增加"
    void Button2Click();    // "删除"
    void Button3Click();    // "保存"
    void importSuppliers(); // "导入"

    // Closing writes the row still being edited before the window reports it closed.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct EditedRow {
        QVariant rowid;
        SupplierTexts texts;
    };

    void FormShow();
    void reload();
    void rowEdited(int record);
    void leaveRow(int record);
    void finishCellEdit();
    void writeEditedRow();

    QLineEdit *fields_[5]; // Edit1 .. Edit5
    QueryModel *list_;
    DataGrid *grid_; // DBGridEh2
    std::optional<EditedRow> edited_;
};

} // namespace lb
