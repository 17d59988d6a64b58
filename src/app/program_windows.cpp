/*
 * Creates the program's windows, hands the till those it opens, and ties them to the shop server
 * when the installation has a server section. The constructor does this in sequence: windows
 * first, then the pointers and callbacks between them, then the server side, and the login signal
 * at the end. When the server settings are refused, a ServerStatus without a link feeds the till's
 * status bar instead. After a login, control stays in the till's own loop until that window
 * closes.
 */
#include "app/program_windows.h"

#include "app/outbox_start.h"
#include "app/program_restart.h"
#include "app/shop_joining.h"
#include "catalogue/new_product_dialog.h"
#include "checkout/checkout_dialog.h"
#include "core/action_error.h"
#include "core/install_settings.h"
#include "login/login_window.h"
#include "members/member_window.h"
#include "reports/reports_window.h"
#include "settings/help_window.h"
#include "settings/settings_window.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/server_status.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/stored_value.h"
#include "shop_server/window_server.h"
#include "stock/stock_window.h"
#include "store/outbox_notice.h"
#include "store/store.h"
#include "suppliers/supplier_window.h"
#include "till/till_window.h"

#include <QApplication>

namespace lb {

// Members are initialised in the order they are declared, so till exists before checkout takes its
// sale. The two callbacks for newProduct go through this and ask the till for its sale at each
// call.
ProgramWindows::ProgramWindows()
    : login(std::make_unique<LoginWindow>()), till(std::make_unique<TillWindow>()),
      members(std::make_unique<MemberWindow>()), suppliers(std::make_unique<SupplierWindow>()),
      stock(std::make_unique<StockWindow>()), reports(std::make_unique<ReportsWindow>()),
      settings(std::make_unique<SettingsWindow>()), help(std::make_unique<HelpWindow>()),
      checkout(std::make_unique<CheckoutDialog>(till->sale())),
      newProduct(std::make_unique<NewProductDialog>(
          SaleInProgress{[this] { return till->sale().number(); }, [this] { till->sale().reload(true); }}))
{
    stock->setSupplierWindow(suppliers.get());

    TillWindows windows;
    windows.settings = settings.get();
    windows.reports = reports.get();
    windows.stock = stock.get();
    windows.members = members.get();
    windows.help = help.get();
    windows.checkout = checkout.get();
    windows.newProduct = [this](const QString &code) { return newProduct->openFor(code) == QDialog::Accepted; };
    till->setWindows(windows);
    settings->setRestart([] { restartProgram(QCoreApplication::applicationFilePath()); });
    QObject::connect(settings.get(), &SettingsWindow::devicePortsChanged, till.get(), &TillWindow::setDevicePorts);

    // A [server] section starts the uploader; a wrong one is told and the till sells on
    // alone, its status bar saying why for as long as the postings wait.
    const OutboxStart start = enableOutboxFromSettings();
    if (!start.refusal.isEmpty())
        showRefusedSettings(start.refusal);
    // An absent or a refused section leaves server empty, and the till then gets no window server
    // and no link.
    if (const std::optional<ServerSettings> server = start.server) {
        setWindowServer(std::make_unique<WindowServer>(*server));
        installServerFirstWrites(); // master data is written on the server first
        // Each step has a runAction of its own, so an ActionError in one does not keep the next
        // from running.
        runAction([&] { joinShopAtStart(*server, storeFilePath()); });
        runAction([] { returnUnclaimedStoredValue(*windowServer()); });
        runAction([&] {
            shopServer = std::make_unique<ShopServerLink>(*server, storeFilePath());
            // The present text is shown directly and the signal connected before start(), so that
            // changes made once the link runs reach the till.
            till->showServerStatus(shopServer->status()->text());
            QObject::connect(shopServer->status(), &ServerStatus::textChanged, till.get(), &TillWindow::showServerStatus);
            shopServer->start();
        });
    }

    QObject::connect(login.get(), &LoginWindow::loggedIn, till.get(), [this](const QString &role) {
        till->applyRole(role);
        login->hide();
        till->showMaximized();
        till->exec();
        // Closing the till ends the program.
        QApplication::quit();
    });
}

void ProgramWindows::showRefusedSettings(QString reason)
{
    if (reason.endsWith(u'。'))
        reason.chop(1);
    refusedServer = std::make_unique<ServerStatus>();
    QObject::connect(refusedServer.get(), &ServerStatus::textChanged, till.get(), &TillWindow::showServerStatus);
    QObject::connect(&OutboxNotice::instance(), &OutboxNotice::entryCommitted, refusedServer.get(),
                     &ServerStatus::entryCommitted);
    // If the count fails, pending stays 0 and the reason is shown all the same.
    qint64 pending = 0;
    runAction(
        [&] { pending = Store::scalar(QStringLiteral("SELECT count(*) FROM outbox WHERE sent IS NULL")).toLongLong(); });
    refusedServer->refuseSettings(reason, pending);
}

// Defined here because unique_ptr needs the complete window types to delete them, and the header
// only declares those.
ProgramWindows::~ProgramWindows() = default;

} // namespace lb
