#pragma once

#include "shop_server/upload_failure.h"
#include "store/master_write_gate.h"

#include <QList>
#include <QVariantList>

namespace lb {

class ServerConnection;
class WindowServer;

// The shop server's side of the master write gate, over the window thread's own
// connection: a local transaction's master-data changes applied there in one server
// transaction, which commits just before the store's. The refusals name what stopped it:
// a server out of reach, a key another till took, a row another till removed.
class ServerFirstWrites : public MasterWriteSink {
public:
    explicit ServerFirstWrites(WindowServer &server) : server_(server) {}
    void send(const QList<MasterChange> &changes) override;
    void commit() override;
    void rollback() override;

private:
    void begin();
    QList<QVariantList> run(const QString &sql, const QVariantList &values = {});
    [[noreturn]] void fail(const UploadFailure &failure);
    void sendRun(const QList<MasterChange> &changes, qsizetype first, qsizetype count);
    void sendKeyChange(const MasterChange &change);
    bool existsOnServer(const MasterTable &table, const QString &key);

    WindowServer &server_;
    bool open_ = false;
};

// A till of a shop (the window server set) gets the gate on its store's connection.
void installServerFirstWrites();

} // namespace lb
