#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace lb {

class MasterLocalStore;
class ServerConnection;

// Rows applied so far and in all; called now and then during a load.
using MasterProgress = std::function<void(qint64 done, qint64 total)>;

// The change numbers a seeding till wrote itself (all between first and last): its store
// holds those rows already.
struct SeededChanges {
    qint64 first = 0;
    qint64 last = 0;
};

struct MasterPullOptions {
    int pageRows = 10000;
    // While the till sells, a larger pull is written in parts of this many rows.
    int rowsPerWrite = 20000;
    MasterProgress progress;
};

// Brings the shop server's master-data changes above the store's last applied number into
// the store while the till sells: read in one REPEATABLE READ READ ONLY server
// transaction, page by page by change number, into temporary tables of `local`; then,
// with everything here, applied in one local write transaction (a pull of more than
// rowsPerWrite rows in several): removals first, then the rows, then shop_join set to the
// highest number seen, in the last transaction. The counted columns are the server's
// plus this till's entries the server has not counted yet. Progress counts each row when
// it has come and again when it is written. The number of removals and rows applied;
// throws UploadFailure, and then shop_join is as it was.
qint64 pullMasterChanges(ServerConnection &server, MasterLocalStore &local, int till,
                         const MasterPullOptions &options = MasterPullOptions());

// The join's load, which nothing else waits for: as pullMasterChanges, in one local
// write transaction that takes each page as it comes. Without `seeded` the local master
// tables are emptied and every server row brought; after seeding, every row but the
// seeding's own and the removals after it.
qint64 loadMasterData(ServerConnection &server, MasterLocalStore &local, int till,
                      const std::optional<SeededChanges> &seeded, const MasterPullOptions &options = MasterPullOptions());

} // namespace lb
