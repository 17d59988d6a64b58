#pragma once

#include <QtGlobal>
#include <optional>

namespace lb {

// Whether this store has joined a shop server, and the number of the last master-data
// change it has applied from there; nullopt: not joined (a standalone store, or a till
// whose joining was declined or has not happened yet). The row is written by joining and
// by each pull of changes, inside their own transactions.
std::optional<qint64> joinedShopChange();

} // namespace lb
