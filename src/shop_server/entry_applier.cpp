#include "shop_server/entry_applier.h"

#include "shop_server/server_connection.h"
#include "shop_server/server_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>

namespace lb {
namespace {

// PostgreSQL takes at most 65535 bound values in one statement.
constexpr int kMaxValuesPerStatement = 30000;

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return u'(' + marks.join(u',') + u')';
}

// Runs "head VALUES (...), (...)" over the rows, as many rows a statement as fit.
void insertRows(ServerConnection &server, const QString &head, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return;
    const int width = int(rows.first().size());
    const int perStatement = qMax(1, kMaxValuesPerStatement / width);
    const QString mark = placeholders(width);
    for (int first = 0; first < rows.size(); first += perStatement) {
        const int count = qMin(perStatement, int(rows.size()) - first);
        QStringList marks;
        QVariantList values;
        for (int i = first; i < first + count; ++i) {
            marks << mark;
            values += rows.at(i);
        }
        server.run(head + QStringLiteral(" VALUES ") + marks.join(u','), values);
    }
}

QSet<qint64> recordApplied(ServerConnection &server, int till, const QString &origin, const QList<ReceivedEntry> &entries)
{
    QList<QVariantList> keys;
    for (const ReceivedEntry &entry : entries)
        keys << QVariantList{till, origin, entry.id};
    QSet<qint64> inserted;
    const int perStatement = kMaxValuesPerStatement / 3;
    for (int first = 0; first < keys.size(); first += perStatement) {
        QStringList marks;
        QVariantList values;
        for (int i = first; i < qMin(int(keys.size()), first + perStatement); ++i) {
            marks << placeholders(3);
            values += keys.at(i);
        }
        const QList<QVariantList> rows = server.run(
            QStringLiteral("INSERT INTO lb_applied (till, origin, entry) VALUES ") + marks.join(u',')
                + QStringLiteral(" ON CONFLICT DO NOTHING RETURNING entry"),
            values);
        for (const QVariantList &row : rows)
            inserted.insert(row.first().toLongLong());
    }
    return inserted;
}

void insertRecords(ServerConnection &server, int till, const QString &origin, const QList<const ReceivedEntry *> &entries)
{
    for (const ServerTable &table : serverRecordTables()) {
        QList<QVariantList> rows;
        for (const ReceivedEntry *entry : entries)
            for (const EntryRow &row : entry->rows) {
                if (row.table != table.name)
                    continue;
                QVariantList values;
                for (const QString &column : table.columns)
                    values << row.values.value(column, QVariant(QMetaType::fromType<QString>()));
                values << till << origin << entry->id << row.line;
                rows << values;
            }
        insertRows(server,
                   QStringLiteral("INSERT INTO %1 (%2, till, origin, entry, line)").arg(table.name, table.columns.join(u',')),
                   rows);
    }
}

// Links the lb_stored_value rows the entries carry; the stored value of a row not linked
// (never made, or returned since because the till's start found no entry for it) comes
// back as effects of adding its amount to the card, so that it counts once either way.
QList<EntryEffect> linkStoredValue(ServerConnection &server, const QList<const ReceivedEntry *> &entries)
{
    QJsonArray links;
    for (const ReceivedEntry *entry : entries)
        if (entry->storedValue)
            links.append(QJsonObject{{QStringLiteral("key"), entry->storedValue->key},
                                     {QStringLiteral("entry"), entry->id}});
    if (links.isEmpty())
        return {};
    QSet<QString> linked;
    for (const QVariantList &row : server.run(
             QStringLiteral("UPDATE lb_stored_value AS s SET state = 'linked', entry = v.entry"
                            " FROM jsonb_to_recordset(?::jsonb) AS v (key text, entry bigint)"
                            " WHERE s.key = v.key AND s.state = 'taken' RETURNING s.key"),
             {QString::fromUtf8(QJsonDocument(links).toJson(QJsonDocument::Compact))}))
        linked.insert(row.value(0).toString());
    QList<EntryEffect> effects;
    for (const ReceivedEntry *entry : entries)
        if (entry->storedValue && !linked.contains(entry->storedValue->key))
            effects.append({QStringLiteral("hyxx"), entry->storedValue->member,
                            {{QStringLiteral("zhje"), entry->storedValue->amount}}, {}});
    return effects;
}

// One product's or member's effects of the whole batch: the additions summed, the last
// value set kept. One row per key, as one statement cannot change a row twice.
struct KeyEffects {
    QMap<QString, Decimal> add;
    QVariantMap set;
};

// The products and members are the shop's master data: an effect changes the row the
// server has and never makes one. Each group of keys that add to and set the same columns
// is one UPDATE over the rows given as JSON, read by the table's own row type, so that
// every text becomes the column's kind exactly (numbers as numeric).
void applyEffects(ServerConnection &server, const QList<EntryEffect> &effects)
{
    for (const ServerTable &table : serverFigureTables()) {
        std::map<QString, KeyEffects> byKey;
        for (const EntryEffect &effect : effects) {
            if (effect.table != table.name)
                continue;
            KeyEffects &sum = byKey[effect.key];
            for (auto it = effect.add.begin(); it != effect.add.end(); ++it)
                sum.add[it.key()] += it.value();
            for (auto it = effect.set.begin(); it != effect.set.end(); ++it)
                sum.set.insert(it.key(), it.value());
        }
        std::map<std::pair<QStringList, QStringList>, QJsonArray> byColumns;
        for (const auto &[key, sum] : byKey) {
            QJsonObject row{{QStringLiteral("id"), key}};
            for (auto it = sum.add.begin(); it != sum.add.end(); ++it)
                row.insert(it.key(), it.value().toPlainText());
            for (auto it = sum.set.begin(); it != sum.set.end(); ++it)
                row.insert(it.key(), it.value().isNull() ? QJsonValue() : QJsonValue(it.value().toString()));
            byColumns[{sum.add.keys(), sum.set.keys()}].append(row);
        }
        for (const auto &[columns, rows] : byColumns) {
            QStringList updates;
            for (const QString &column : columns.first)
                updates << QStringLiteral("%1 = COALESCE(t.%1, 0) + v.%1").arg(column);
            for (const QString &column : columns.second)
                updates << QStringLiteral("%1 = v.%1").arg(column);
            if (updates.isEmpty())
                continue;
            server.run(QStringLiteral("UPDATE %1 AS t SET %2 FROM jsonb_populate_recordset(NULL::%1, ?::jsonb) AS v"
                                      " WHERE t.id = v.id")
                           .arg(table.name, updates.join(u',')),
                       {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
        }
    }
}

} // namespace

void applyEntries(ServerConnection &server, int till, const QString &origin, const QList<ReceivedEntry> &entries)
{
    const QSet<qint64> inserted = recordApplied(server, till, origin, entries);
    QList<const ReceivedEntry *> fresh;
    for (const ReceivedEntry &entry : entries)
        if (inserted.contains(entry.id))
            fresh << &entry;
    if (fresh.isEmpty())
        return;
    // The shop's change lock before any member or product row: a till taking stored value
    // locks the member's row only after the lock, so neither waits for the other in a circle.
    server.run(QStringLiteral("SELECT lb_take_change()"));
    insertRecords(server, till, origin, fresh);
    QList<EntryEffect> effects = linkStoredValue(server, fresh);
    for (const ReceivedEntry *entry : fresh)
        effects += entry->effects;
    applyEffects(server, effects);
}

bool serverHoldsEntries(ServerConnection &server, int till, const QString &origin, const QList<ReceivedEntry> &entries)
{
    QStringList ids;
    for (const ReceivedEntry &entry : entries)
        ids << QString::number(entry.id);
    const QList<QVariantList> held = server.run(
        QStringLiteral("SELECT count(*) FROM lb_applied WHERE till = ? AND origin = ? AND entry = ANY (?::bigint[])"),
        {till, origin, u'{' + ids.join(u',') + u'}'});
    return !held.isEmpty() && held.first().value(0).toLongLong() == entries.size();
}

} // namespace lb
