#pragma once

#include "shop_server/call_watchdog.h"
#include "core/server_settings.h"
#include "shop_server/upload_timings.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace lb {

// The uploader's own QPSQL connection to the shop server, on the uploader's thread. Every
// call is bounded: connect_timeout for connecting, the server's statement_timeout, and
// the watchdog for a server that stops answering altogether.
class ServerConnection {
public:
    // The watchdog outlives the connection and may be told to abandon from any thread.
    ServerConnection(const ServerSettings &settings, const UploadTimings &timings, CallWatchdog &watchdog);
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    bool isOpen() const { return open_; }
    // Connects and checks the schema version; throws UploadFailure (refused when the
    // server's schema is one this program does not know).
    void open();
    void close();
    // The schema version check, also the idle connection's sign of life.
    void checkSchema();
    // One statement with its values bound; the rows it returns. A failure closes the
    // connection and throws UploadFailure.
    QList<QVariantList> run(const QString &sql, const QVariantList &values = {});
private:
    int socket() const;

    ServerSettings settings_;
    UploadTimings timings_;
    CallWatchdog &watchdog_;
    QString name_;
    bool open_ = false;
};

} // namespace lb
