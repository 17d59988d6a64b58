#pragma once

#include "store/payment_methods.h"

#include <QWidget>

class QTableWidget;

namespace lb {

// "支付方式": the built-in cash, bank card and stored value shown fixed, then the methods
// the shop adds, each with its order, on/off switch and payment-code rule, written by
// "保存" in one master edit.
class PaymentMethodsTab : public QWidget {
    Q_OBJECT

public:
    explicit PaymentMethodsTab(QWidget *parent = nullptr);

    // Shows the stored methods; an unsaved edit is dropped.
    void load();

protected:
    // Each time the tab is shown it reads the methods anew.
    void showEvent(QShowEvent *event) override;

private:
    void addRow(const PaymentMethod &method, bool builtIn);
    void addMethod();
    void removeMethod();
    void save();
    QList<PaymentMethod> editedMethods() const;

    QTableWidget *table_ = nullptr;
};

} // namespace lb
