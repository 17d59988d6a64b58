#include "shop_server/master_seed.h"

#include "shop_server/master_local.h"
#include "shop_server/master_pending.h"
#include "shop_server/master_tables.h"
#include "shop_server/master_transactions.h"
#include "shop_server/server_connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lb {
namespace {

// A stored value as the server's column takes it: numbers as exact text, a whole-number
// column's stray text as null.
QJsonValue serverValue(const MasterTable &table, const QString &column, const QVariant &value)
{
    if (value.isNull())
        return QJsonValue();
    if (table.numberColumns.contains(column))
        return Decimal::fromVariant(value).toPlainText();
    if (table.wholeColumns.contains(column)) {
        bool whole = false;
        const qint64 number = value.toLongLong(&whole);
        return whole ? QJsonValue(number) : QJsonValue();
    }
    return value.toString();
}

QString upsertStatement(const MasterTable &table)
{
    const QString columns = table.columns.join(u',');
    QStringList updates;
    for (const QString &column : table.columns)
        if (column != table.key)
            updates << QStringLiteral("%1 = excluded.%1").arg(column);
    // One row per key in a statement; a name given twice here is one supplier there.
    const QString rows = table.oneRow
        ? QStringLiteral("SELECT %1 FROM json_populate_recordset(NULL::%2, ?::json)").arg(columns, table.name)
        : QStringLiteral("SELECT DISTINCT ON (%3) %1 FROM json_populate_recordset(NULL::%2, ?::json) WHERE %3 IS NOT NULL")
              .arg(columns, table.name, table.key);
    return QStringLiteral("INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5")
        .arg(table.name, columns, rows, table.key, updates.join(u','));
}

qint64 localRows(MasterLocalStore &local)
{
    QStringList counts;
    for (const MasterTable &table : masterTables())
        counts << QStringLiteral("(SELECT count(*) FROM %1)").arg(table.name);
    QSqlQuery query = local.run(QStringLiteral("SELECT ") + counts.join(u'+'));
    return query.next() ? query.value(0).toLongLong() : 0;
}

void sendTable(ServerConnection &server, MasterLocalStore &local, const MasterTable &table, const PendingCounts &pending,
               int pageRows, qint64 &done, qint64 total, const MasterProgress &progress)
{
    const QString upsert = upsertStatement(table);
    qint64 after = 0;
    for (;;) {
        QSqlQuery query = local.run(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT %3")
                                        .arg(table.columns.join(u','), table.name)
                                        .arg(table.oneRow ? 1 : pageRows),
                                    {after});
        QJsonArray rows;
        while (query.next()) {
            after = query.value(0).toLongLong();
            const QString key = table.oneRow ? QString() : query.value(1).toString();
            QJsonObject row;
            for (int i = 0; i < table.columns.size(); ++i) {
                const QString &column = table.columns.at(i);
                const QVariant value = query.value(i + 1);
                row.insert(column, table.countedColumns.contains(column) && !value.isNull()
                                       ? QJsonValue(pending.lessAdds(table, key, column, Decimal::fromVariant(value)).toPlainText())
                                       : serverValue(table, column, value));
            }
            rows.append(row);
        }
        if (!rows.isEmpty())
            server.run(upsert, {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
        done += rows.size();
        if (progress)
            progress(done, total);
        if (table.oneRow || rows.size() < pageRows)
            return;
    }
}

} // namespace

bool seedShop(ServerConnection &server, MasterLocalStore &local, int till, const MasterProgress &progress, int pageRows)
{
    ServerTransaction transaction(server, QStringLiteral("BEGIN"));
    // Another till seeding now holds the row until it ends; then this one finds it taken.
    if (server.run(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (?) ON CONFLICT DO NOTHING RETURNING lb_one"), {till})
            .isEmpty())
        return false;
    {
        LocalTransaction reading(local, LocalTransaction::Read);
        const PendingCounts pending = PendingCounts::read(local, server, till);
        const qint64 total = localRows(local);
        qint64 done = 0;
        for (const MasterTable &table : masterTables())
            sendTable(server, local, table, pending, pageRows, done, total, progress);
    }
    transaction.commit();
    return true;
}

} // namespace lb
