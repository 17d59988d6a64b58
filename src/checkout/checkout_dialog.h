#pragma once

#include <QDialog>

namespace lb {

class Sale;

// "商品结算" (TForm2): proposes and checks the payment and posts the sale.
class CheckoutDialog : public QDialog {
    Q_OBJECT

public:
    explicit CheckoutDialog(Sale &sale, QWidget *parent = nullptr);

private:
    Sale &sale_;
};

} // namespace lb
