#pragma once

#include "ui/query_model.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;

namespace lb {

class DataGrid;

// "操作员设置": the operators, edited in place (number, name, role from a pick list);
// a changed row is written when the selection leaves it or on "保存". Passwords are set,
// never shown.
class OperatorsTab : public QWidget {
    Q_OBJECT

public:
    explicit OperatorsTab(QWidget *parent = nullptr);

    // Loads the list anew; an edit still pending is discarded.
    void load();
    void discardPendingEdit() { pending_.reset(); }
    QueryModel *model() { return &model_; }

private:
    void recordEdited(int record);
    void currentRecordChanged(int record);
    // Writes the pending edit; false (the edit still pending) when it was refused.
    bool writePendingEdit();
    int recordOfLoadedId(qlonglong loadedId) const;
    qlonglong loadedId(int record) const;

    void add();
    void setPassword();
    void deleteOperator();
    void save();

    QueryModel model_;
    DataGrid *grid_ = nullptr;
    QLineEdit *selectedPassword_ = nullptr;
    QLineEdit *newName_ = nullptr;
    QComboBox *newRole_ = nullptr;
    QLineEdit *newPassword_ = nullptr;
    // The number, as loaded, of the row whose edit is not written yet.
    std::optional<qlonglong> pending_;
};

} // namespace lb
