#pragma once

#include "members/category_list.h"
#include "members/floating_panel.h"

class QLineEdit;

namespace lb {

class ExcludedProductsBox;

// "会员类别设置": the categories with their discount rates, edited in place, and the
// products that take no discount.
class CategoryPanel : public FloatingPanel {
    Q_OBJECT

public:
    explicit CategoryPanel(QWidget *parent);

    CategoryList &categories() { return categories_; }
    // "设置" beside the category box: a category not yet written is dropped, both lists
    // are loaded, the panel is shown.
    void open();

private:
    void addCategory();
    void deleteCategory();
    void saveAndClose();
    void selectionMoved();
    void cellEdited(int record, const QString &field);
    void say(const QString &refusal);

    CategoryList categories_;
    QLineEdit *name_;
    QLineEdit *rate_;
    ExcludedProductsBox *exclusions_;
};

} // namespace lb
