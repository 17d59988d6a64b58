#pragma once

#include "shop_server/master_local.h"
#include "shop_server/master_wakeup.h"
#include "shop_server/outbox_connection.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_state.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace lb {

struct UploadFailure;

// Sends the till's pending outbox entries to the shop server, in id order, on the thread
// it lives on: a batch per server transaction, marked sent only after the COMMIT
// returned, so that a round cut short anywhere is resent and applied once. After a
// failure it waits 1 s, doubling up to 4 s, and connects again. A store that has
// joined the shop also takes the server's master-data changes in its rounds: at once when
// the server tells of one (LISTEN), after a round that sent entries, and every few
// seconds in case a notice was lost; while full batches follow one another, no more
// often than those few seconds.
class Uploader : public QObject {
    Q_OBJECT

public:
    Uploader(const ServerSettings &settings, const QString &storePath, const UploadTimings &timings);
    ~Uploader() override;

    // From any thread: the call under way ends and no round starts again.
    // The connections close on the uploader's thread, as it is deleted there.
    void abandon();

public slots:
    void start();

signals:
    void stateChanged(const lb::UploadState &state);
    // A pull wrote master data into the store.
    void masterDataCameDown();
    // A call has waited past the short limit (from the watchdog's thread).
    void callHangs();

private:
    void round();
    // One batch; the number of entries it sent.
    int sendBatch();
    void pruneNowAndThen();
    void pullWhenDue(bool entriesSent, bool catchingUp);
    void report(bool connected, const QString &refusal);
    void logFailure(const UploadFailure &failure);
    void logConnected();

    ServerSettings settings_;
    UploadTimings timings_;
    QString storePath_;
    CallWatchdog watchdog_;
    // Made on the uploader's thread, which their database connections belong to.
    std::unique_ptr<OutboxConnection> outbox_;
    std::unique_ptr<ServerConnection> server_;
    std::unique_ptr<MasterLocalStore> master_;
    // Children, so that they move to the uploader's thread with it.
    QTimer next_{this};
    MasterWakeUp wakeUp_{this};
    bool pullWanted_ = true;
    QDateTime lastPull_;
    int backoffMs_;
    QDateTime lastHeartbeat_;
    QDateTime lastPrune_;
    std::atomic_bool abandoned_{false};
    QString loggedFailure_; // the last failure written to the log; null once connected
    bool loggedConnected_ = false;
};

} // namespace lb
