/*
 * Subscribes the connection's SQL driver to one notification channel and passes what arrives on as
 * changed(); calling it again on a subscribed connection does nothing.
 */
#include "shop_server/master_wakeup.h"

#include "shop_server/call_watchdog.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"

#include <QSqlDriver>
#include <QSqlError>

namespace lb {
namespace {

const QString kChannel = QStringLiteral("lb_master");

} // namespace

void MasterWakeUp::listen(ServerConnection &server, CallWatchdog &watchdog, std::chrono::milliseconds limit)
{
    QSqlDriver *driver = server.driver();
    // A closed connection forgets its subscriptions.
    if (driver->subscribedToNotifications().contains(kChannel))
        return;
    // The same driver can come here again after a reconnect; a second connection would emit
    // changed() twice per notification.
    connect(driver, &QSqlDriver::notification, this, &MasterWakeUp::changed, Qt::UniqueConnection);
    watchdog.arm(server.socket(), limit);
    const bool listening = driver->subscribeToNotification(kChannel);
    watchdog.disarm();
    if (!listening) {
        // The error text is taken before close(), which may replace it.
        const QString reason = driver->lastError().text();
        server.close();
        throw UploadFailure{QStringLiteral("商店服务器出错：") + reason};
    }
}

} // namespace lb
