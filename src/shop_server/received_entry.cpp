/*
 * Turns an outbox payload's JSON into typed rows, effects and an optional stored value. Table and
 * column names are looked up in the server's lists before they enter the result, and figures are
 * parsed from text. A whole payload and a bare effects array both pass through readEffects, so an
 * effect meets the same checks either way. A failed check ends in refuse, which throws, so the
 * caller gets a complete result or none.
 */
#include "shop_server/received_entry.h"

#include "shop_server/server_tables.h"
#include "shop_server/upload_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace lb {
namespace {

// Never returns, which the callers rely on: they dereference a table or figure right after the
// check that calls this. The text is filled in after the id, so a percent sign in it is not taken
// for a placeholder.
[[noreturn]] void refuse(qint64 id, const QString &what)
{
    throw UploadFailure{QStringLiteral("待上传记录 %1 无法上传（%2）").arg(id).arg(what), true};
}

// Values travel as exact texts or null; anything else is not what a till writes.
QVariantMap columnValues(qint64 id, const ServerTable &table, const QJsonObject &object)
{
    QVariantMap values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!table.columns.contains(it.key()))
            refuse(id, QStringLiteral("%1 表没有 %2 列").arg(table.name, it.key()));
        // A null keeps its place in the map as a null string, so a column sent as null stays
        // distinct from one the payload does not name.
        if (it.value().isNull())
            values.insert(it.key(), QVariant(QMetaType::fromType<QString>()));
        else if (it.value().isString())
            values.insert(it.key(), it.value().toString());
        else
            refuse(id, QStringLiteral("%1.%2 不是文字").arg(table.name, it.key()));
    }
    return values;
}

EntryEffect readEffect(qint64 id, const QJsonObject &object)
{
    EntryEffect effect;
    effect.table = object.value(QStringLiteral("table")).toString();
    const ServerTable *table = findServerTable(serverFigureTables(), effect.table);
    if (!table)
        refuse(id, QStringLiteral("不认识的表 %1").arg(effect.table));
    // Tested before reading, because toString() would turn a missing or numeric key into empty
    // text without complaint.
    if (!object.value(QStringLiteral("key")).isString())
        refuse(id, QStringLiteral("%1 缺少编号").arg(effect.table));
    effect.key = object.value(QStringLiteral("key")).toString();
    // A missing "add" or "set" reads as an empty object, so an effect may carry either one alone.
    const QVariantMap adds = columnValues(id, *table, object.value(QStringLiteral("add")).toObject());
    for (auto it = adds.begin(); it != adds.end(); ++it) {
        const std::optional<Decimal> figure = Decimal::parse(it.value().toString());
        if (!figure)
            refuse(id, QStringLiteral("%1.%2 不是数字").arg(effect.table, it.key()));
        effect.add.insert(it.key(), *figure);
    }
    effect.set = columnValues(id, *table, object.value(QStringLiteral("set")).toObject());
    return effect;
}

EntryStoredValue readStoredValue(qint64 id, const QJsonObject &object)
{
    static const QRegularExpression hexKey(QStringLiteral("^[0-9a-fA-F]{32}$"));
    EntryStoredValue stored;
    stored.key = object.value(QStringLiteral("key")).toString();
    // A missing or non-text key reads as empty text and fails the pattern too, so it needs no test
    // of its own.
    if (!hexKey.match(stored.key).hasMatch())
        refuse(id, QStringLiteral("储值编号不对"));
    stored.member = object.value(QStringLiteral("member")).toString();
    if (stored.member.isEmpty())
        refuse(id, QStringLiteral("储值缺少会员"));
    const QJsonValue amount = object.value(QStringLiteral("amount"));
    // The amount has to be a JSON string: a bare 12.5 is refused, so no amount passes through a
    // double on its way to Decimal.
    const std::optional<Decimal> figure = amount.isString() ? Decimal::parse(amount.toString()) : std::nullopt;
    if (!figure)
        refuse(id, QStringLiteral("储值金额不是数字"));
    stored.amount = *figure;
    return stored;
}

QList<EntryEffect> readEffects(qint64 id, const QJsonArray &array)
{
    QList<EntryEffect> effects;
    for (const QJsonValue &effect : array)
        effects.append(readEffect(id, effect.toObject()));
    return effects;
}

} // namespace

ReceivedEntry parseReceivedEntry(qint64 id, const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (!document.isObject())
        refuse(id, error.errorString());
    ReceivedEntry entry;
    entry.id = id;
    const QJsonObject rows = document.object().value(QStringLiteral("rows")).toObject();
    // The loop below goes by the server's list and would silently skip a table it does not know,
    // losing its rows; unknown names are therefore refused first.
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (!findServerTable(serverRecordTables(), it.key()))
            refuse(id, QStringLiteral("不认识的表 %1").arg(it.key()));
    // In the tables' fixed order, so that every entry writes its tables alike.
    for (const ServerTable &table : serverRecordTables()) {
        const QJsonArray tableRows = rows.value(table.name).toArray();
        for (int i = 0; i < tableRows.size(); ++i)
            entry.rows.append({table.name, i + 1, columnValues(id, table, tableRows.at(i).toObject())});
    }
    entry.effects = readEffects(id, document.object().value(QStringLiteral("effects")).toArray());
    const QJsonValue storedValue = document.object().value(QStringLiteral("stored_value"));
    // Undefined means the payload has no such member, which is allowed; an explicit null is not
    // undefined and is refused as a non-object.
    if (!storedValue.isUndefined()) {
        if (!storedValue.isObject())
            refuse(id, QStringLiteral("储值不对"));
        entry.storedValue = readStoredValue(id, storedValue.toObject());
    }
    return entry;
}

QList<EntryEffect> parseEntryEffects(qint64 id, const QByteArray &effects)
{
    // Empty bytes are not valid JSON and would be refused below, so an entry without effects is
    // answered here.
    if (effects.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(effects, &error);
    if (!document.isArray())
        refuse(id, error.errorString());
    return readEffects(id, document.array());
}

} // namespace lb
