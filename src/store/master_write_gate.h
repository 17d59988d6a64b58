#pragma once

#include "store/master_tables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace lb {

// One row change of a master table, replayed on the server in the order the store made it.
struct MasterChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Update;
    const MasterTable *table = nullptr;
    QString key;        // the key before the change (prt: "1")
    QString newKey;     // the key after an update; equal to key unless the key changed
    QVariantMap values; // an insert: every column; an update: the changed ones
    // An update: the changed columns' values as this store held them before it. The
    // server takes the update only from a row that still holds them, so that two tills
    // changing one row at once never lose one change silently.
    QVariantMap before;
};

// Where the gate sends a transaction's changes: the shop server. Each call throws
// ActionError with the refusal a person is shown.
class MasterWriteSink {
public:
    virtual ~MasterWriteSink() = default;
    // Opens the sink's own transaction at the first call.
    virtual void send(const QList<MasterChange> &changes) = 0;
    virtual void commit() = 0;
    // Nothing sent stays; never throws.
    virtual void rollback() = 0;
};

// Every change of the master tables on the store's own connection goes to the sink first:
// a local transaction commits only when the sink has taken its changes, and rolls back
// with the sink's refusal otherwise (Store's error text is then the refusal alone).
// Installed on the connection open now; Store takes it off at closing and puts it on
// the connection it opens next.
void installMasterWriteGate(std::unique_ptr<MasterWriteSink> sink);
void removeMasterWriteGate();
void attachMasterWriteGate();
void detachMasterWriteGate();
// Sends the open transaction's master-data changes to the sink and has it commit them,
// outside SQLite's hooks, so that the wait for the server lets the windows' events run
// (Transaction::commit() calls it before the store's COMMIT); throws ActionError with
// the sink's refusal, the transaction then to be rolled back. A transaction committed
// otherwise goes to the sink from the commit hook, the wait then blocking.
void finishMasterWrites();
// The text of the last commit the gate refused.
QString masterWriteRefusal();

} // namespace lb
