#pragma once

#include "core/decimal.h"

#include <QHash>
#include <QMap>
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

// By table, then by key.
class PendingCounts {
public:
    // The store's unsent outbox entries, read on `local` inside the caller's transaction,
    // less those the server already holds in its transaction's snapshot (lb_applied): an
    // entry applied there but not yet marked sent here is counted once.
    static PendingCounts read(MasterLocalStore &local, ServerConnection &server, int till);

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
