#pragma once

#include <QObject>
#include <chrono>

namespace lb {

class CallWatchdog;
class ServerConnection;

// LISTEN lb_master on the link's server connection: the server tells every listening till
// at the commit of each master-data change. Subscribed again after each new connection.
class MasterWakeUp : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Subscribes when the connection is not yet; the LISTEN is watched like any other
    // call. Throws UploadFailure when it fails.
    void listen(ServerConnection &server, CallWatchdog &watchdog, std::chrono::milliseconds limit);

signals:
    void changed();
};

} // namespace lb
