#include "shop_server/master_seed.h"

#include "shop_server/master_local.h"
#include "shop_server/master_pending.h"
#include "shop_server/master_transactions.h"
#include "shop_server/server_connection.h"
#include "store/master_tables.h"

#include <cmath>

namespace lb {
namespace {

// A JSON string; the rows are written as text, as a tree of JSON objects cost more than
// reading them.
void appendJsonString(QString &json, QStringView text)
{
    json += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            json += u'\\';
            json += c;
        } else if (c.unicode() < 0x20) {
            json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            json += c;
        }
    }
    json += u'"';
}

// An exact number's text, as Decimal::fromVariant reads the stored value (a double at 15
// significant digits), without making the Decimal: a million rows of prices add up.
QString numberText(const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong)
        return QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double && std::isfinite(value.toDouble()))
        return QString::number(value.toDouble(), 'g', 15);
    return Decimal::fromVariant(value).toPlainText();
}

// A stored value as the server's column takes it: numbers as exact text, a whole-number
// column's stray text as null.
void appendServerValue(QString &json, const MasterTable &table, const QString &column, const QVariant &value)
{
    if (value.isNull()) {
        json += QLatin1String("null");
    } else if (table.numberColumns.contains(column)) {
        appendJsonString(json, numberText(value));
    } else if (table.wholeColumns.contains(column)) {
        bool whole = false;
        const qint64 number = value.toLongLong(&whole);
        json += whole ? QString::number(number) : QStringLiteral("null");
    } else {
        appendJsonString(json, value.toString());
    }
}

QString upsertStatement(const MasterTable &table)
{
    const QString columns = table.columns.join(u',');
    QStringList updates;
    for (const QString &column : table.columns)
        if (column != table.key)
            updates << QStringLiteral("%1 = excluded.%1").arg(column);
    // Keys are unique here but a supplier's name: a name given twice is one supplier there.
    const QString rows =
        table.key == QLatin1String("ghsmc")
            ? QStringLiteral(
                  "SELECT DISTINCT ON (%3) %1 FROM json_populate_recordset(NULL::%2, ?::json) WHERE %3 IS NOT NULL")
                  .arg(columns, table.name, table.key)
            : QStringLiteral("SELECT %1 FROM json_populate_recordset(NULL::%2, ?::json)").arg(columns, table.name);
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
        QString json(u'[');
        int rows = 0;
        while (query.next()) {
            after = query.value(0).toLongLong();
            const QString key = table.oneRow ? QString() : query.value(1).toString();
            json += rows++ ? QLatin1String(",{") : QLatin1String("{");
            for (int i = 0; i < table.columns.size(); ++i) {
                const QString &column = table.columns.at(i);
                const QVariant value = query.value(i + 1);
                if (i)
                    json += u',';
                appendJsonString(json, column);
                json += u':';
                const std::optional<Decimal> lessAdds = table.counted.contains(column) && !value.isNull()
                                                            ? pending.lessAdds(table, key, column, value)
                                                            : std::nullopt;
                if (lessAdds)
                    appendJsonString(json, lessAdds->toPlainText());
                else
                    appendServerValue(json, table, column, value);
            }
            json += u'}';
        }
        json += u']';
        if (rows)
            server.run(upsert, {json});
        done += rows;
        if (progress)
            progress(done, total);
        if (table.oneRow || rows < pageRows)
            return;
    }
}

} // namespace

std::optional<SeededChanges> seedShop(ServerConnection &server, MasterLocalStore &local, int till,
                                      const MasterProgress &progress, int pageRows)
{
    ServerTransaction transaction(server, QStringLiteral("BEGIN"));
    // Another till seeding now holds the row until it ends; then this one finds it taken.
    if (server
            .run(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (?) ON CONFLICT DO NOTHING RETURNING lb_one"),
                 {till})
            .isEmpty())
        return std::nullopt;
    // Numbers around the seeding's own: taken with the lock every change takes, held to the
    // commit, so that no other change is numbered between them.
    const auto takeNumber = [&server] {
        return server.run(QStringLiteral("SELECT lb_take_change()")).value(0).value(0).toLongLong();
    };
    SeededChanges seeded;
    seeded.first = takeNumber();
    {
        const QSet<qint64> appliedUnsent = entriesAppliedUnsent(local, server, till);
        LocalTransaction reading(local, LocalTransaction::Read);
        const PendingCounts pending = PendingCounts::read(local, appliedUnsent);
        const qint64 total = localRows(local);
        qint64 done = 0;
        for (const MasterTable &table : masterTables())
            sendTable(server, local, table, pending, pageRows, done, total, progress);
    }
    seeded.last = takeNumber();
    transaction.commit();
    return seeded;
}

} // namespace lb
