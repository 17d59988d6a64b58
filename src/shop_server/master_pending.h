#pragma once

#include "core/decimal.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

namespace lb {

class MasterLocalStore;
class ServerConnection;
struct MasterTable;

// What this till's entries that the server has not counted yet do to one product's or
// member's counted columns: the additions summed, the last value set.
struct PendingFigures {
    QMap<QString, Decimal> add;
    QVariantMap set;
};

// The store's unsent entries that the server's transaction already holds (lb_applied).
// Asked before the caller takes the store's write lock, so that no server call happens
// under it: only the link's own rounds mark entries sent, and an entry queued after this
// cannot be in the server's snapshot.
QSet<qint64> entriesAppliedUnsent(MasterLocalStore &local, ServerConnection &server, int till);

// By table, then by key.
class PendingCounts {
public:
    // The store's unsent outbox entries, read on `local` inside the caller's transaction,
    // less `appliedUnsent` (entriesAppliedUnsent): an entry applied on the server but not
    // yet marked sent here is counted once.
    static PendingCounts read(MasterLocalStore &local, const QSet<qint64> &appliedUnsent);

    // A counted column's value here: the server's (or the last value set) plus the adds.
    QVariant onServerValue(const MasterTable &table, const QString &key, const QString &column,
                           const QVariant &serverValue) const;
    // A counted column's value for the server: the local value less the adds, which the
    // entries bring when they are sent; nullopt when no entry adds to it.
    std::optional<Decimal> lessAdds(const MasterTable &table, const QString &key, const QString &column,
                                    const QVariant &local) const;

private:
    const PendingFigures *find(const QString &table, const QString &key) const;

    QHash<QString, QHash<QString, PendingFigures>> byTable_;
};

} // namespace lb
