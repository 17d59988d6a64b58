#pragma once

#include "shop_server/received_entry.h"

#include <QList>
#include <QString>

namespace lb {

class ServerConnection;

// Applies entries of one till's store inside the server transaction the caller opened:
// each is recorded in lb_applied first, and only the entries that were not there yet
// bring their rows and their effects. A few statements per batch, not per row, so that
// a till catching up after a day away is done in minutes.
void applyEntries(ServerConnection &server, int till, const QString &origin, const QList<ReceivedEntry> &entries);

// After the COMMIT: whether the server holds every one of the entries, read back on a
// statement of its own. Only then are they marked sent: a COMMIT reported done on a
// connection the server was just closing must not lose what it did not keep.
bool serverHoldsEntries(ServerConnection &server, int till, const QString &origin, const QList<ReceivedEntry> &entries);

} // namespace lb
