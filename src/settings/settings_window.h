#pragma once

#include <QDialog>

#include <functional>

namespace lb {

class DataMaintenanceTab;
class DiscountTab;
class LabelRulesTab;
class OperatorsTab;
class PrintSettingsTab;

// TForm5 "系统设置", opened modally from the till's menu by an administrator: printing and
// devices, operators, data cleanup with backup and restore, the store-wide discount, the label barcodes' rules.
// Every showing reloads every field; Esc closes it from any tab.
class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    // What ends this run and starts the program again after cleanup or restore.
    void setRestart(std::function<void()> restart);

    void FormShow();

signals:
    // The display and scale ports as shown or saved: the till uses them from its next
    // output on.
    void devicePortsChanged(const QString &displayPort, const QString &scalePort);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PrintSettingsTab *printing_ = nullptr;
    OperatorsTab *operators_ = nullptr;
    DataMaintenanceTab *maintenance_ = nullptr;
    DiscountTab *discount_ = nullptr;
    LabelRulesTab *labelRules_ = nullptr;
};

} // namespace lb
