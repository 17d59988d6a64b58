#pragma once

#include "store/summary_build.h"

#include <QString>

namespace lb {

// An existing store file that its opening would keep busy for long: indexes to make or
// summaries to build (a store from an older program). A new or unreadable file is not.
bool storeNeedsUpgrade(const QString &filePath);

// Makes the store file current on a connection of its own (in one transaction, as at
// opening), so that it can run away from the windows; `progress` may be called from that
// thread. Returns the error text, empty on success; the opening that follows reports a
// failure again in its own words.
QString upgradeStore(const QString &filePath, const StoreProgress &progress);

} // namespace lb
