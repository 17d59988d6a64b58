#pragma once

#include "shop_server/master_pull.h"

namespace lb {

class MasterLocalStore;
class ServerConnection;

// The first till to join a server without the shop's master data brings its own, in one
// server transaction that first takes the lb_shop row: a till seeding at the same moment
// finds the row taken, writes nothing and joins as any other. Counted columns go up as
// the local value less this till's unsent entries' additions, which the entries bring
// again when they are sent. The change numbers it wrote; nullopt when the shop was
// seeded already. Throws UploadFailure.
std::optional<SeededChanges> seedShop(ServerConnection &server, MasterLocalStore &local, int till,
                                      const MasterProgress &progress, int pageRows = 10000);

} // namespace lb
