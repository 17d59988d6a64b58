#pragma once

#include "members/product_exclusions.h"
#include "ui/query_model.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lb {

class DataGrid;

// A caption over the list of products kept out of a benefit, and under it "货号" with a
// code box and "增加" (also Enter in the box), "删除" and "清空".
class ExcludedProductsBox : public QWidget {
    Q_OBJECT

public:
    // Object names start with `prefix` (prefixGrid, prefixCode, prefixAdd, prefixRemove,
    // prefixClear). `emptyCodeAfterAdd`: the discount list empties its code box, the
    // points list keeps it.
    ExcludedProductsBox(Benefit benefit, const QString &caption, const QString &prefix, bool emptyCodeAfterAdd,
                        QWidget *parent);

    // Loads the list (when its panel is shown). Throws ActionError.
    void reload();

private:
    void add();
    void removeSelected();
    void clearAll();

    Benefit benefit_;
    bool emptyCodeAfterAdd_;
    QueryModel model_;
    DataGrid *grid_;
    QLineEdit *code_;
};

} // namespace lb
