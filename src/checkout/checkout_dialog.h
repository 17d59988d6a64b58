#pragma once

#include "checkout/checkout_rules.h"

#include <QDialog>
#include <QHash>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace lb {

class Sale;

// "商品结算" (TForm2): proposes and checks the payment and posts the sale. The field
// rules live in checkout_rules.h, the posting in sale_posting.h; this class wires keys,
// clicks and focus to them.
class CheckoutDialog : public QDialog {
    Q_OBJECT

public:
    explicit CheckoutDialog(Sale &sale, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Button1Click();
    void Button2Click();

private:
    void placeControls(QGroupBox *paid);
    // The enabled methods' fields, rebuilt when the shop's methods changed since the
    // last opening; without any the window is as it always was.
    void placeOtherPayments(const QList<PaymentMethod> &methods);
    void OtherPaymentRemainder(qsizetype method);
    void FormShow();
    void Edit1Exit();
    void Edit2Exit();
    void Edit6Click();
    bool amountKeyPress(QKeyEvent *key, bool appliesRate);
    // Enter after a scan into an amount field: the field gets back what it held and the
    // code's method the remainder. False when the digits typed last are no code.
    bool takePaymentCode(QLineEdit *field);
    void noteTypedDigit(const QKeyEvent *key);

    CheckoutFields fields() const;
    void setFields(const CheckoutFields &fields);
    bool isAmountField(QObject *object) const;

    Sale &sale_;
    QLineEdit *edit1_; // cash
    QLineEdit *edit2_; // discount
    QLineEdit *edit3_; // change
    QLineEdit *edit4_; // remark
    QLineEdit *edit5_; // amount due
    QLineEdit *edit6_; // bank card
    QLineEdit *edit7_; // stored value
    QLineEdit *edit8_; // discount rate
    QPushButton *button1_;
    QPushButton *button2_;
    QGroupBox *others_;
    QList<QLineEdit *> otherEdits_;
    QList<PaymentMethod> methods_;
    // The codes scanned at this checkout by method id, for the provider at settling; kept
    // nowhere else and dropped after it.
    QHash<int, QString> scannedCodes_;
    QString typedDigits_; // the digits typed into the focused field since its last other key
    // The controls below the payment boxes, with their places when there are no others.
    QList<std::pair<QWidget *, int>> lowerControls_;
    int amountWidth_ = 0;
    bool inExitRule_ = false;
};

} // namespace lb
