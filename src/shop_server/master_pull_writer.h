#pragma once

#include "shop_server/master_pending.h"
#include "shop_server/master_transactions.h"

#include <QSet>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lb {

class MasterLocalStore;
class MasterTableWriter;

// Writes a pull's rows into the store the way the till's own writers store them: the
// removals, then each master table's rows, inside a local write transaction. The counted
// columns are the server's plus this till's entries the server has not counted yet.
class MasterPullWriter {
public:
    // `rowsPerWrite` > 0 commits after every so many rows and goes on in a new
    // transaction, so that a sale at this till never waits long for the store; 0 writes
    // all in one. `written` is told now and then how many more rows were written.
    MasterPullWriter(MasterLocalStore &local, QSet<qint64> appliedUnsent, int rowsPerWrite,
                     std::function<void(qint64 rows)> written);
    ~MasterPullWriter();
    MasterPullWriter(const MasterPullWriter &) = delete;
    MasterPullWriter &operator=(const MasterPullWriter &) = delete;

    // Opens the write transaction; the outbox's counts are read inside it, so that a
    // posting cannot slip between them and the rows.
    void begin();
    // Every master table but the settings row emptied, for a load of all rows.
    void clearAll();
    // A row of lb_removed (its change number, table and key).
    void remove(const QVariantList &row);
    // A row of masterTables().at(table): its change number, then its columns in order.
    void write(qsizetype table, const QVariantList &row);
    // shop_join set to `highest`, the snapshot's highest change number, and the last
    // transaction committed.
    void finish(qint64 highest);

    qint64 written() const { return written_; }

private:
    void counted();

    MasterLocalStore &local_;
    const QSet<qint64> appliedUnsent_;
    const int rowsPerWrite_;
    const std::function<void(qint64)> told_;
    std::optional<LocalTransaction> writing_;
    std::optional<PendingCounts> pending_;
    std::vector<std::unique_ptr<MasterTableWriter>> tables_;
    qint64 written_ = 0;
    qint64 reported_ = 0;
};

} // namespace lb
