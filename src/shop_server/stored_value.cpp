#include "shop_server/stored_value.h"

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

// One server transaction that takes the shop's change lock before it locks any row: a
// member's row locked first while an upload holding the lock waits for that row would
// deadlock, and PostgreSQL would end one of them.
QList<QVariantList> runUnderChangeLock(WindowServer &server, const QString &sql, const QVariantList &values)
{
    server.run(QStringLiteral("BEGIN"));
    server.run(QStringLiteral("SELECT lb_take_change()"));
    const QList<QVariantList> rows = server.run(sql, values);
    server.run(QStringLiteral("COMMIT"));
    return rows;
}

} // namespace

Expected<StoredValueMove, StoredValueRefusal> moveStoredValue(WindowServer &server, const QString &member,
                                                                  const Decimal &amount)
{
    if (!joinedShopChange())
        return refused(StoredValueRefusal::NotJoined);
    StoredValueMove move{QUuid::createUuid().toString(QUuid::Id128), member, amount, Decimal()};
    const QString amountText = amount.toPlainText();
    // A take must find the whole amount on the card: under concurrent takes PostgreSQL
    // checks the condition again on the row the earlier take left.
    const bool taking = amount.sign() < 0;
    QVariantList values{amountText, member};
    if (taking)
        values << amountText;
    values << move.key << server.settings().till << outboxOrigin() << member << amountText;
    QList<QVariantList> rows;
    try {
        rows = runUnderChangeLock(server,
            QStringLiteral("WITH moved AS (UPDATE hyxx SET zhje = COALESCE(zhje, 0) + ?::numeric WHERE id = ?%1"
                           " RETURNING zhje),"
                           " recorded AS (INSERT INTO lb_stored_value (key, till, origin, hy, amount)"
                           " SELECT ?, ?, ?, ?, ?::numeric FROM moved)"
                           " SELECT zhje::text FROM moved")
                .arg(taking ? QStringLiteral(" AND COALESCE(zhje, 0) + ?::numeric >= 0") : QString()),
            values);
    } catch (const UploadFailure &) {
        return refused(StoredValueRefusal::Unreachable);
    }
    if (rows.isEmpty())
        return refused(StoredValueRefusal::NotEnough);
    move.balance = Decimal::parseOrZero(rows.first().value(0).toString());
    return move;
}

bool returnStoredValue(WindowServer &server, const QString &key)
{
    // The state guards against a second return and against returning what an entry has linked.
    const QList<QVariantList> rows = runUnderChangeLock(server,
        QStringLiteral("WITH returned AS (UPDATE lb_stored_value SET state = 'returned' WHERE key = ? AND state = 'taken'"
                       " RETURNING hy, amount),"
                       " restored AS (UPDATE hyxx SET zhje = COALESCE(hyxx.zhje, 0) - returned.amount FROM returned"
                       " WHERE hyxx.id = returned.hy)"
                       " SELECT count(*) FROM returned"),
        {key});
    return rows.value(0).value(0).toLongLong() > 0;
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
        const QList<QVariantList> taken = server.run(
            QStringLiteral("SELECT key FROM lb_stored_value WHERE till = ? AND origin = ? AND state = 'taken'"),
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
