/*
 * Assembles the settings tabs in one fixed-size dialog and refreshes them when it is shown.
 * FormShow() reads the shop settings once and shares them between the printing and discount tabs;
 * the other tabs it loads fetch their own data. Port changes pass through the window to whoever
 * uses it, and the restart action is passed down to the maintenance tab.
 */
#include "settings/settings_window.h"

#include "core/action_error.h"
#include "settings/data_maintenance_tab.h"
#include "settings/discount_tab.h"
#include "settings/label_rules_tab.h"
#include "settings/operators_tab.h"
#include "settings/payment_methods_tab.h"
#include "settings/print_settings_tab.h"
#include "store/shop_settings.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace lb {

SettingsWindow::SettingsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(680, 460);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    printing_ = new PrintSettingsTab(tabs);
    operators_ = new OperatorsTab(tabs);
    maintenance_ = new DataMaintenanceTab(tabs);
    discount_ = new DiscountTab(tabs);
    labelRules_ = new LabelRulesTab(tabs);
    tabs->addTab(printing_, QStringLiteral("打印设置"));
    tabs->addTab(operators_, QStringLiteral("操作员设置"));
    tabs->addTab(maintenance_, QStringLiteral("数据清理"));
    tabs->addTab(discount_, QStringLiteral("促销设置"));
    tabs->addTab(labelRules_, QStringLiteral("条码规则"));
    // No pointer is kept, as this tab reloads itself whenever it is shown.
    tabs->addTab(new PaymentMethodsTab(tabs), QStringLiteral("支付方式"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    // Signal to signal: the ports are passed on unchanged, also those announced while FormShow()
    // loads the tab.
    connect(printing_, &PrintSettingsTab::devicePortsChanged, this, &SettingsWindow::devicePortsChanged);
}

void SettingsWindow::setRestart(std::function<void()> restart)
{
    maintenance_->setRestart(std::move(restart));
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void SettingsWindow::FormShow()
{
    ShopSettings shop;
    // If the read fails, shop keeps its default values and the tabs are loaded all the same.
    runAction([&] { shop = readShopSettings(); });
    printing_->load(shop);
    discount_->load(shop.zk);
    operators_->load();
    labelRules_->load();
}

// An operator's edit still pending when the window closes is discarded.
void SettingsWindow::hideEvent(QHideEvent *event)
{
    operators_->discardPendingEdit();
    QDialog::hideEvent(event);
}

} // namespace lb
