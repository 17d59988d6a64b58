/*
 * Builds the form for printing, devices and the password change, and carries values between its
 * boxes and the store. load() fills the boxes from the prt texts passed in and from the
 * configuration file; save() collects them again and leaves checking and writing to
 * savePrintSettings(). Both announce the two ports when they succeed, so a listener learns them on
 * opening as well as on saving. The password part works by itself with its own button and is
 * untouched by load() and save().
 */
#include "settings/print_settings_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "devices/raw_printer.h"
#include "settings/operator_accounts.h"
#include "settings/print_settings.h"
#include "settings/settings_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lb {
namespace {

QLineEdit *textBox(const char *objectName, const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(objectName));
    return box;
}

QLineEdit *passwordBox(const char *objectName, QWidget *parent)
{
    QLineEdit *box = textBox(objectName, QString(), parent);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// A list that also takes typed text, so a port such as "COM7" can be entered although it is not
// offered. NoInsert keeps Enter from adding the typed text to the choices.
QComboBox *typeableList(const char *objectName, const QStringList &items, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    return list;
}

// A text without value is skipped, which keeps what the box already shows; an empty text that is
// set does clear it.
void setIfSet(QLineEdit *box, const std::optional<QString> &text)
{
    if (text)
        box->setText(*text);
}

} // namespace

PrintSettingsTab::PrintSettingsTab(QWidget *parent) : QWidget(parent)
{
    const QStringList ports{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")};
    printReceipt_ = new QCheckBox(QStringLiteral("结账打印小票"), this);
    printReceipt_->setObjectName(QStringLiteral("printReceipt"));
    numberAsBarcode_ = new QCheckBox(QStringLiteral("小票上打印单号条码（退货时扫描）"), this);
    numberAsBarcode_->setObjectName(QStringLiteral("numberAsBarcode"));
    returnLimit_ = textBox("returnLimit", QString(), this);
    returnLimit_->setPlaceholderText(QStringLiteral("不限"));
    returnLimit_->setToolTip(QStringLiteral("收银员和经理不凭小票退货时，一笔退货金额的上限（元）"));
    printer_ = typeableList("printer", {}, this);
    // This default and the one for the first footer line stay visible while prt holds no value for
    // them. Since save() reads the boxes, they are then stored like typed text.
    header1_ = textBox("header1", QStringLiteral("生活超市"), this);
    header2_ = textBox("header2", QString(), this);
    footer1_ = textBox("footer1", QStringLiteral("欢迎光临！谢谢惠顾！"), this);
    footer2_ = textBox("footer2", QString(), this);
    displayPort_ = typeableList("displayPort", ports, this);
    // The extra last choice is handled as text like the port names, and is saved and announced in
    // the same way.
    scalePort_ = typeableList("scalePort", ports + QStringList{QStringLiteral("无")}, this);
    oldPassword_ = passwordBox("oldPassword", this);
    newPassword_ = passwordBox("newPassword", this);
    confirmPassword_ = passwordBox("confirmPassword", this);
    QPushButton *change = settingsButton(QStringLiteral("修改"), "changePassword", this);
    QPushButton *save = settingsButton(QStringLiteral("保存"), "savePrintSettings", this);
    connect(change, &QPushButton::clicked, this, &PrintSettingsTab::changePassword);
    connect(save, &QPushButton::clicked, this, &PrintSettingsTab::save);

    auto *settings = new QFormLayout;
    settings->addRow(printReceipt_);
    settings->addRow(QStringLiteral("选择打印机："), printer_);
    settings->addRow(QStringLiteral("页首1："), header1_);
    settings->addRow(QStringLiteral("页首2："), header2_);
    settings->addRow(QStringLiteral("页尾1："), footer1_);
    settings->addRow(QStringLiteral("页尾2："), footer2_);
    settings->addRow(QStringLiteral("客显接口："), displayPort_);
    settings->addRow(QStringLiteral("大华计价秤："), scalePort_);
    settings->addRow(numberAsBarcode_);
    settings->addRow(QStringLiteral("无小票退货上限："), returnLimit_);
    settings->addRow(save);

    auto *password = new QGroupBox(QStringLiteral("修改密码"), this);
    auto *passwordLayout = new QFormLayout(password);
    passwordLayout->addRow(QStringLiteral("旧　密码："), oldPassword_);
    passwordLayout->addRow(QStringLiteral("新　密码："), newPassword_);
    passwordLayout->addRow(QStringLiteral("确认密码："), confirmPassword_);
    passwordLayout->addRow(change);

    auto *layout = new QHBoxLayout(this);
    // The stretch factors 3 and 2 share the width between the settings and the password group.
    layout->addLayout(settings, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(password);
    // Takes up the spare height, so the password group stays at the top.
    right->addStretch(1);
    layout->addLayout(right, 2);
}

void PrintSettingsTab::load(const ShopSettings &shop)
{
    // Without clearing, each load would add the printers once more. Filling an empty list selects
    // its first entry, so the stored printer has to be set afterwards.
    printer_->clear();
    printer_->addItems(printerNames());
    setIfSet(header1_, shop.bt1);
    setIfSet(header2_, shop.bt2);
    setIfSet(footer1_, shop.foot1);
    setIfSet(footer2_, shop.foot2);
    // The file is read before any box is touched: if that fails, the assignments below are skipped
    // and no ports are announced.
    runAction([this] {
        const DeviceSettings devices = readDeviceSettings();
        // As the list is editable, a stored printer that is not among the installed ones is still
        // shown, and a later save keeps it.
        printer_->setCurrentText(devices.printer);
        displayPort_->setCurrentText(devices.displayPort);
        scalePort_->setCurrentText(devices.scalePort);
        printReceipt_->setChecked(devices.printReceipt);
        numberAsBarcode_->setChecked(devices.numberAsBarcode);
        returnLimit_->setText(devices.returnLimit);
        emit devicePortsChanged(devices.displayPort, devices.scalePort);
    });
}

void PrintSettingsTab::save()
{
    DeviceSettings devices;
    devices.printReceipt = printReceipt_->isChecked();
    // The text is taken and not the list index, because a typed value has no entry in the list.
    devices.printer = printer_->currentText();
    devices.displayPort = displayPort_->currentText();
    devices.scalePort = scalePort_->currentText();
    devices.numberAsBarcode = numberAsBarcode_->isChecked();
    devices.returnLimit = returnLimit_->text();
    // The four members are all strings filled by position, so swapped boxes would compile and
    // print in the wrong place.
    const ReceiptTexts texts{header1_->text(), header2_->text(), footer1_->text(), footer2_->text()};
    // The limit goes in as typed; savePrintSettings() trims and checks it. After a refusal the
    // ports are not announced, so listeners keep using the ones they have.
    if (runAction([&] { savePrintSettings(devices, texts); }))
        emit devicePortsChanged(devices.displayPort, devices.scalePort);
}

void PrintSettingsTab::changePassword()
{
    runAction([this] {
        // Spaces around each entry are dropped before the comparison, so " 123 " counts as "123".
        // The result picks the message, and an error thrown on the way is left to runAction().
        switch (changeFirstOperatorPassword(oldPassword_->text().trimmed(), newPassword_->text().trimmed(),
                                            confirmPassword_->text().trimmed())) {
        case PasswordChange::WrongOldPassword:
            dialogs().message(QStringLiteral("旧密码不正确，请重新输入！"));
            break;
        case PasswordChange::Mismatch:
            dialogs().message(QStringLiteral("两次输入的密码不一致，请重新输入！"));
            break;
        case PasswordChange::Changed:
            dialogs().message(QStringLiteral("密码修改成功！"));
            break;
        }
    });
}

} // namespace lb
