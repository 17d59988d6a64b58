#pragma once

#include "core/server_settings.h"
#include "shop_server/call_watchdog.h"
#include "shop_server/server_connection.h"

#include <QList>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <functional>
#include <memory>

namespace lb {

// The windows' own connection to the shop server, for the calls a person waits on:
// master-data writes, stored value at settling and top-up, the whole-shop reports. It
// lives on a thread of its own: while a call runs there, the calling thread's events go
// on (user input held back until the answer, see BlockingWaits), so that a hung server
// never freezes the windows. Opened when first needed and again after a failure; bounded
// like the uploader's calls, with shorter limits. Calls run one at a time, in order.
class WindowServer {
public:
    explicit WindowServer(const ServerSettings &settings, const UploadTimings &timings = windowTimings());
    ~WindowServer();
    WindowServer(const WindowServer &) = delete;
    WindowServer &operator=(const WindowServer &) = delete;

    const ServerSettings &settings() const { return settings_; }
    // One statement with its values bound, on the connection opened and its schema checked
    // first when needed; the rows it returns. Throws UploadFailure.
    QList<QVariantList> run(const QString &sql, const QVariantList &values = {});
    // Whether the connection is open, or opens now.
    bool reachable();
    // A statement not waited for (a rollback): it runs before any later call, its failure
    // closes the connection as any failure does.
    void runUnwaited(const QString &sql);

    static UploadTimings windowTimings();

private:
    // Runs `work` on the server's thread and waits for it; its failure is thrown here.
    void call(const std::function<void(ServerConnection &connection)> &work);
    ServerConnection &openConnection();

    ServerSettings settings_;
    UploadTimings timings_;
    CallWatchdog watchdog_;
    QThread thread_;
    QObject *context_ = nullptr;                   // lives on thread_
    std::unique_ptr<ServerConnection> connection_; // made, used and ended on thread_
};

// Set by app/ when install.ini has a [server] section; nullptr on the standalone till.
WindowServer *windowServer();
void setWindowServer(std::unique_ptr<WindowServer> server);

} // namespace lb
