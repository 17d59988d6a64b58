#pragma once

#include "shop_server/outbox_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lb {

class ServerConnection;

// The store a batch of entries comes from.
struct EntrySource {
    int till = 0;
    QString origin;
    QStringList originsBefore; // the store's origins before restores
};

// Applies entries of one till's store inside the server transaction the caller opened,
// through the server's lb_apply_entries: each is recorded in lb_applied first, and only
// the entries that were not there yet bring their rows and their effects, each checked
// against its kind by the server. One call per batch, so that a till catching up after a
// day away is done in minutes. The payloads were read and checked by parseReceivedEntry.
void applyEntries(ServerConnection &server, const EntrySource &source, const QList<PendingEntry> &entries);

// After the COMMIT: whether the server holds every one of the entries, read back on a
// statement of its own. Only then are they marked sent: a COMMIT reported done on a
// connection the server was just closing must not lose what it did not keep.
bool serverHoldsEntries(ServerConnection &server, const EntrySource &source, const QList<PendingEntry> &entries);

// A list of plain words (origins) as PostgreSQL's text[] literal.
QString textArrayLiteral(const QStringList &words);

} // namespace lb
