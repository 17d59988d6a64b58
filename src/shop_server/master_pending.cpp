/*
 * Reconciles counted columns between the till's store and the server while outbox entries are
 * still unsent. entriesAppliedUnsent() asks the server which of them it already holds;
 * PendingCounts::read() leaves those out and gathers the rest by table and key. onServerValue()
 * then lays these figures over a server value, while lessAdds() takes the additions off a local
 * one.
 */
#include "shop_server/master_pending.h"

#include "shop_server/master_local.h"
#include "shop_server/received_entry.h"
#include "shop_server/server_connection.h"
#include "store/master_tables.h"

namespace lb {

QSet<qint64> entriesAppliedUnsent(MasterLocalStore &local, ServerConnection &server, int till)
{
    QSet<qint64> applied;
    const QString origin = local.origin();
    // Without an origin no row of lb_applied can be matched to this store.
    if (origin.isEmpty())
        return applied;
    QStringList ids;
    QSqlQuery query = local.run(QStringLiteral("SELECT id FROM outbox WHERE sent IS NULL"));
    while (query.next())
        ids << query.value(0).toString();
    // Nothing unsent: the server is not asked at all.
    if (ids.isEmpty())
        return applied;
    for (const QVariantList &row :
         server.run(QStringLiteral(
                        "SELECT entry FROM lb_applied WHERE till = ? AND origin = ? AND entry = ANY (?::bigint[])"),
                    {till, origin, u'{' + ids.join(u',') + u'}'}))
        applied.insert(row.value(0).toLongLong());
    return applied;
}

PendingCounts PendingCounts::read(MasterLocalStore &local, const QSet<qint64> &appliedUnsent)
{
    PendingCounts counts;
    // SQLite picks the effects out of each payload: the sale's rows, most of it, are
    // never parsed here, and this runs under the store's write lock.
    QSqlQuery query = local.run(
        QStringLiteral("SELECT id, json_extract(payload, '$.effects') FROM outbox WHERE sent IS NULL ORDER BY id"));
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        // The server's value already includes this entry; adding it here would count it twice.
        if (appliedUnsent.contains(id))
            continue;
        for (const EntryEffect &effect : parseEntryEffects(id, query.value(1).toString().toUtf8())) {
            const MasterTable *table = findMasterTable(effect.table);
            if (!table)
                continue;
            // Creates the record even if the effect touches no counted column, so a found record
            // may be empty and readers must test for the column.
            PendingFigures &figures = counts.byTable_[effect.table][effect.key];
            for (auto it = effect.add.begin(); it != effect.add.end(); ++it)
                if (table->counted.contains(it.key()))
                    figures.add[it.key()] += it.value();
            for (auto it = effect.set.begin(); it != effect.set.end(); ++it)
                if (table->counted.contains(it.key()))
                    figures.set.insert(it.key(), it.value());
        }
    }
    return counts;
}

// The pointer leads into byTable_ and holds only while that is unchanged.
const PendingFigures *PendingCounts::find(const QString &table, const QString &key) const
{
    const auto keys = byTable_.constFind(table);
    if (keys == byTable_.constEnd())
        return nullptr;
    const auto figures = keys->constFind(key);
    return figures == keys->constEnd() ? nullptr : &*figures;
}

QVariant PendingCounts::onServerValue(const MasterTable &table, const QString &key, const QString &column,
                                      const QVariant &serverValue) const
{
    const PendingFigures *figures = find(table.name, key);
    const QVariant base = figures && figures->set.contains(column) ? figures->set.value(column) : serverValue;
    // With nothing pending for the column, null stays null and any other value only passes through
    // Decimal.
    if (!figures || (!figures->add.contains(column) && !figures->set.contains(column)))
        return base.isNull() ? base : Decimal::parseOrZero(base.toString()).toVariant();
    // Server value 10 with additions -2 and -1 gives 7; if an entry also set 5, the base is 5 and
    // the result 2.
    return (Decimal::parseOrZero(base.toString()) + figures->add.value(column)).toVariant();
}

std::optional<Decimal> PendingCounts::lessAdds(const MasterTable &table, const QString &key, const QString &column,
                                               const QVariant &local) const
{
    const PendingFigures *figures = find(table.name, key);
    if (!figures || !figures->add.contains(column))
        return std::nullopt;
    // Local 7 with additions of -3 gives 10, which the entries bring back to 7 on the server once
    // applied.
    return Decimal::fromVariant(local) - figures->add.value(column);
}

} // namespace lb
