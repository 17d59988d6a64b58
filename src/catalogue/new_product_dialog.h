#pragma once

#include "catalogue/new_product.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace lb {

class Sale;

// "增加新商品" (TForm3): creates a product for an unknown code and adds one unit of it
// to the sale. openFor() shows it modally with the code field preset; Accepted when the
// product and its line were stored. Made once and reused: fields keep their texts.
class NewProductDialog : public QDialog {
    Q_OBJECT

public:
    explicit NewProductDialog(Sale &sale, QWidget *parent = nullptr);
    int openFor(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void Button1Click();

private:
    void FormShow();
    void proposeFrom(const CatalogueAnswer &answer);
    NewProduct typedProduct() const;

    Sale &sale_;
    CatalogueAnswer answer_;
    QComboBox *category_;      // ComboBox2
    QLineEdit *code_;          // Edit1
    QLineEdit *name_;          // Edit2
    QLineEdit *modelSize_; // Edit3
    QLineEdit *origin_;        // Edit5
    QComboBox *unit_;          // ComboBox1
    QLineEdit *price_;         // Edit6
    QLineEdit *cost_;          // Edit4
    QLineEdit *openingStock_;  // Edit7
    QPushButton *add_;         // Button1
};

} // namespace lb
