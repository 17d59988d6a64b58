#pragma once

#include "core/server_settings.h"
#include "shop_server/call_watchdog.h"
#include "shop_server/upload_timings.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSqlDriver;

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
    // The connection's driver (LISTEN through its notifications) and its socket (-1 when
    // closed), which a call made through the driver is watched by.
    QSqlDriver *driver() const;
    int socket() const;

private:
    ServerSettings settings_;
    UploadTimings timings_;
    CallWatchdog &watchdog_;
    QString name_;
    bool open_ = false;
};

} // namespace lb
