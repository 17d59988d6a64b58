#pragma once

#include <QString>
#include <functional>

namespace lb {

class MasterLocalStore;
class ServerConnection;

enum class JoinOutcome {
    Joined,       // the server's master data replaced the local
    Seeded,       // this till brought the shop its master data; the server's other rows came down
    NeedsConsent, // the server has the shop's data and the store holds its own: ask first
};

// A step's text and how far it is; called from the joining thread.
using JoinProgress = std::function<void(const QString &step, qint64 done, qint64 total)>;

// The store joins the shop server: seeds a server without the shop's data (then takes
// the rows the server held before), or loads the server's whole master data in place of
// the local in one local transaction; then shop_join holds the server's number. Without mayReplaceLocal it stops before the
// load when the store holds products, members or suppliers of its own. Throws UploadFailure.
JoinOutcome joinShop(ServerConnection &server, MasterLocalStore &local, int till, bool mayReplaceLocal,
                     const JoinProgress &progress);

} // namespace lb
