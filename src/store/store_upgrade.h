#pragma once

#include "store/summary_build.h"

#include <QString>

namespace lb {

// An existing store file that its opening would keep busy for long: indexes to make,
// summaries or running shift records to build (a store from an older program, or
// restored from its backup). A new or unreadable file is not.
bool storeNeedsUpgrade(const QString &filePath);

// Makes the store file current on a connection of its own, as its opening would: the
// indexes and summaries in one transaction, then the running shift records in another;
// so that it can run away from the windows, and the opening that follows finds nothing
// long to do. `progress` may be called from that thread (it follows the indexes and
// summaries). Returns the error text, empty on success; the opening that follows
// reports a failure again in its own words.
QString upgradeStore(const QString &filePath, const StoreProgress &progress);

} // namespace lb
