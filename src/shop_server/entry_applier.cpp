#include "shop_server/entry_applier.h"

#include "shop_server/server_connection.h"
#include "shop_server/server_tables.h"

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

// Runs "head VALUES (...), (...) tail" over the rows, as many rows a statement as fit.
void insertRows(ServerConnection &server, const QString &head, const QString &tail, const QList<QVariantList> &rows)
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
        server.run(head + QStringLiteral(" VALUES ") + marks.join(u',') + tail, values);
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
                   QString(), rows);
    }
}

// One product's or member's effects of the whole batch: the additions summed, the last
// value set kept. One row per key, as one statement cannot change a row twice.
struct KeyEffects {
    QMap<QString, Decimal> add;
    QVariantMap set;
};

void applyEffects(ServerConnection &server, const QList<const ReceivedEntry *> &entries)
{
    for (const ServerTable &table : serverFigureTables()) {
        std::map<QString, KeyEffects> byKey;
        for (const ReceivedEntry *entry : entries)
            for (const EntryEffect &effect : entry->effects) {
                if (effect.table != table.name)
                    continue;
                KeyEffects &sum = byKey[effect.key];
                for (auto it = effect.add.begin(); it != effect.add.end(); ++it)
                    sum.add[it.key()] += it.value();
                for (auto it = effect.set.begin(); it != effect.set.end(); ++it)
                    sum.set.insert(it.key(), it.value());
            }
        // Keys that add to and set the same columns share a statement.
        std::map<std::pair<QStringList, QStringList>, QList<QVariantList>> byColumns;
        for (const auto &[key, sum] : byKey) {
            QVariantList values{key};
            for (const Decimal &figure : sum.add)
                values << figure.toPlainText();
            values += sum.set.values();
            byColumns[{sum.add.keys(), sum.set.keys()}] << values;
        }
        for (const auto &[columns, rows] : byColumns) {
            QStringList names{QStringLiteral("id")}, updates;
            for (const QString &column : columns.first) {
                names << column;
                updates << QStringLiteral("%1 = COALESCE(%2.%1, 0) + excluded.%1").arg(column, table.name);
            }
            for (const QString &column : columns.second) {
                names << column;
                updates << QStringLiteral("%1 = excluded.%1").arg(column);
            }
            const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(table.name, names.join(u','));
            const QString tail = updates.isEmpty() ? QStringLiteral(" ON CONFLICT (id) DO NOTHING")
                                                   : QStringLiteral(" ON CONFLICT (id) DO UPDATE SET ") + updates.join(u',');
            insertRows(server, head, tail, rows);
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
    insertRecords(server, till, origin, fresh);
    applyEffects(server, fresh);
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
