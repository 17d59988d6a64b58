#pragma once

#include "store/shop_settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lb {

// "打印设置": the receipt printer and its texts, the ports of the customer display and
// the scale, the print-at-checkout switch, and the first operator's password.
class PrintSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit PrintSettingsTab(QWidget *parent = nullptr);

    // Fills every field from the print service, the configuration file and the prt row;
    // a prt text without value leaves its box as it is.
    void load(const ShopSettings &shop);

signals:
    // The ports shown or saved, for the till to use from its next output on.
    void devicePortsChanged(const QString &displayPort, const QString &scalePort);

private:
    void save();
    void changePassword();

    QCheckBox *printReceipt_ = nullptr;
    QCheckBox *numberAsBarcode_ = nullptr;
    QLineEdit *returnLimit_ = nullptr;
    QComboBox *printer_ = nullptr;
    QLineEdit *header1_ = nullptr;
    QLineEdit *header2_ = nullptr;
    QLineEdit *footer1_ = nullptr;
    QLineEdit *footer2_ = nullptr;
    QComboBox *displayPort_ = nullptr;
    QComboBox *scalePort_ = nullptr;
    QLineEdit *oldPassword_ = nullptr;
    QLineEdit *newPassword_ = nullptr;
    QLineEdit *confirmPassword_ = nullptr;
};

} // namespace lb
