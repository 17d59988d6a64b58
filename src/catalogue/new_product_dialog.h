#pragma once

#include "catalogue/new_product.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace lb {

// The sale in progress as the dialog sees it: its number, and the reload that shows the
// line the dialog added. The till hands these in; the catalogue knows nothing of the till.
struct SaleInProgress {
    std::function<QString()> number;
    std::function<void()> reload;
};

// "增加新商品" (TForm3): creates a product for an unknown code and adds one unit of it
// to the sale. openFor() shows it modally with the code field preset; Accepted when the
// product and its line were stored. Made once and reused: fields keep their texts.
class NewProductDialog : public QDialog {
    Q_OBJECT

public:
    explicit NewProductDialog(SaleInProgress sale, QWidget *parent = nullptr);
    int openFor(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void Button1Click();

private:
    void FormShow();
    void proposeFrom(const CatalogueAnswer &answer);
    NewProduct typedProduct() const;

    SaleInProgress sale_;
    CatalogueAnswer answer_;
    QComboBox *category_;     // ComboBox2
    QLineEdit *code_;         // Edit1
    QLineEdit *name_;         // Edit2
    QLineEdit *modelSize_;    // Edit3
    QLineEdit *origin_;       // Edit5
    QComboBox *unit_;         // ComboBox1
    QLineEdit *price_;        // Edit6
    QLineEdit *cost_;         // Edit4
    QLineEdit *openingStock_; // Edit7
    QPushButton *add_;        // Button1
};

} // namespace lb
