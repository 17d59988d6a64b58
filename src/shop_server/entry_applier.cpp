/*
 * Sends a batch of outbox entries to the shop server in one statement, and later asks lb_applied
 * whether they are all there. Both calls must get the same source and entries, since till, origin
 * and entry id together find the rows.
 */
#include "shop_server/entry_applier.h"

#include "shop_server/server_connection.h"

namespace lb {

void applyEntries(ServerConnection &server, const EntrySource &source, const QList<PendingEntry> &entries)
{
    // The payloads are JSON already: the batch is written around them, not parsed again.
    QByteArray batch = "[";
    for (const PendingEntry &entry : entries) {
        // Longer than the opening bracket means an entry is already in: ids 7 and 8 give
        // [{"id":7,"entry":…},{"id":8,"entry":…}].
        if (batch.size() > 1)
            batch += ',';
        batch += "{\"id\":" + QByteArray::number(entry.id) + ",\"entry\":" + entry.payload + '}';
    }
    batch += ']';
    server.run(QStringLiteral("SELECT count(*) FROM lb_apply_entries(?, ?, ?::text[], ?::jsonb)"),
               {source.till, source.origin, textArrayLiteral(source.originsBefore), QString::fromUtf8(batch)});
}

bool serverHoldsEntries(ServerConnection &server, const EntrySource &source, const QList<PendingEntry> &entries)
{
    QStringList ids;
    for (const PendingEntry &entry : entries)
        ids << QString::number(entry.id);
    const QList<QVariantList> held =
        server.run(QStringLiteral(
                       "SELECT count(*) FROM lb_applied WHERE till = ? AND origin = ? AND entry = ANY (?::bigint[])"),
                   {source.till, source.origin, u'{' + ids.join(u',') + u'}'});
    // An empty list counts 0 against 0 and is true; ids must be distinct, as a repeated one
    // matches no further row.
    return !held.isEmpty() && held.first().value(0).toLongLong() == entries.size();
}

QString textArrayLiteral(const QStringList &words)
{
    // Nothing is quoted, so a word must hold no comma, brace, quote or space; an empty list gives
    // {}, the empty array.
    return u'{' + words.join(u',') + u'}';
}

} // namespace lb
