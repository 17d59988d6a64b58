#pragma once

#include "core/server_settings.h"

#include <QString>

namespace lb {

// At start, with the store open and before the link starts: a till with a [server]
// section whose store has not joined the shop joins it now. When the server holds the
// shop's master data and the store has its own products, members or suppliers, it asks
// first; a No, or a server out of reach (told), leaves the till unjoined until the next
// start. The work runs on a thread of its own, a window showing its progress.
void joinShopAtStart(const ServerSettings &settings, const QString &storePath);

} // namespace lb
