#pragma once

#include <QDialog>

namespace lb {

class Sale;

// "增加新商品" (TForm3): creates a product for an unknown code and adds one unit of it
// to the sale. openFor() shows it modally with the code field preset; Accepted when the
// product and its line were stored.
class NewProductDialog : public QDialog {
    Q_OBJECT

public:
    explicit NewProductDialog(Sale &sale, QWidget *parent = nullptr);
    int openFor(const QString &code);

private:
    Sale &sale_;
};

} // namespace lb
