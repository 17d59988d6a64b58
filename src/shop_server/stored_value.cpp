#include "shop_server/stored_value.h"

#include "shop_server/entry_applier.h"
#include "shop_server/upload_failure.h"
#include "shop_server/window_server.h"
#include "store/outbox.h"
#include "store/shop_join.h"
#include "store/store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

namespace lb {
namespace {

// The keys of the stored value this store's unsent entries carry: their rows wait to be
// linked by the upload.
QSet<QString> pendingStoredValueKeys()
{
    QSet<QString> keys;
    QSqlQuery query = Store::run(QStringLiteral("SELECT payload FROM outbox WHERE sent IS NULL"
                                                " AND instr(payload, '\"stored_value\"') > 0"));
    while (Store::next(query)) {
        const QJsonObject entry = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
        keys.insert(entry.value(QStringLiteral("stored_value")).toObject().value(QStringLiteral("key")).toString());
    }
    return keys;
}

} // namespace

Expected<StoredValueMove, StoredValueRefusal> moveStoredValue(WindowServer &server, const QString &member,
                                                              const Decimal &amount)
{
    if (!joinedShopChange())
        return refused(StoredValueRefusal{StoredValueRefusal::Kind::NotJoined, {}});
    StoredValueMove move{QUuid::createUuid().toString(QUuid::Id128), member, amount, Decimal()};
    QList<QVariantList> rows;
    try {
        // The server takes the shop's change lock before the member's row, checks a take
        // against the card's balance and records the key under this till's login.
        rows = server.run(QStringLiteral("SELECT lb_move_stored_value(?, ?, ?::text[], ?, ?, ?::numeric)"),
                          {server.settings().till, outboxOrigin(), textArrayLiteral(outboxOriginsBefore()), move.key, member,
                           amount.toPlainText()});
    } catch (const UploadFailure &failure) {
        if (failure.refused)
            return refused(StoredValueRefusal{StoredValueRefusal::Kind::Refused, failure.text});
        return refused(StoredValueRefusal{StoredValueRefusal::Kind::Unreachable, {}});
    }
    if (rows.isEmpty() || rows.first().value(0).isNull())
        return refused(StoredValueRefusal{StoredValueRefusal::Kind::NotEnough, {}});
    move.balance = Decimal::parseOrZero(rows.first().value(0).toString());
    return move;
}

bool returnStoredValue(WindowServer &server, const QString &key)
{
    // The state guards against a second return and against returning what an entry has linked.
    const QList<QVariantList> rows =
        server.run(QStringLiteral("SELECT lb_return_stored_value(?, ?, ?)"), {server.settings().till, outboxOrigin(), key});
    return rows.value(0).value(0).toBool();
}

void undoStoredValueMove(WindowServer &server, const StoredValueMove &move)
{
    try {
        returnStoredValue(server, move.key);
    } catch (const UploadFailure &) {
    }
}

int returnUnclaimedStoredValue(WindowServer &server)
{
    int returned = 0;
    try {
        // The server's rows first: an entry sent after this read has linked its row, and
        // the guarded return then changes nothing.
        const QList<QVariantList> taken =
            server.run(QStringLiteral("SELECT key FROM lb_stored_value WHERE till = ? AND origin = ? AND state = 'taken'"),
                       {server.settings().till, outboxOrigin()});
        if (taken.isEmpty())
            return 0;
        const QSet<QString> pending = pendingStoredValueKeys();
        for (const QVariantList &row : taken) {
            const QString key = row.value(0).toString();
            if (!pending.contains(key) && returnStoredValue(server, key))
                ++returned;
        }
    } catch (const UploadFailure &) {
        // Left 'taken' until a start that reaches the server.
    }
    return returned;
}

} // namespace lb
