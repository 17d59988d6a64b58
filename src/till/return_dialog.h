#pragma once

#include "checkout/sale_returns.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTableWidget;

namespace lb {

// "退货": the lines of the sale on a receipt, what each has left to take back, and a
// quantity to type for each (↑↓ choose the line, digits type its quantity). The refund
// is shown as it grows: the stored value back onto the card first, the rest in cash or
// to the bank card as chosen. Enter takes the goods back after a question; Esc leaves.
class ReturnDialog : public QDialog {
    Q_OBJECT

public:
    ReturnDialog(OriginalSale original, QWidget *parent = nullptr);

    SaleReturn chosen() const;
    RefundTo refundTo() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<Decimal> quantities() const;
    void showRefund();
    void confirm();

    OriginalSale original_;
    QTableWidget *lines_ = nullptr;
    QComboBox *refundTo_ = nullptr;
    QLabel *refund_ = nullptr;
};

// F8 "退货": refused while the sale in progress has lines; otherwise asks for the
// receipt's number (scanned or typed), shows its lines and posts the return chosen.
// Throws ActionError.
void returnAgainstReceipt(Sale &sale, QWidget *parent);

} // namespace lb
