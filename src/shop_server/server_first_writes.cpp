#include "shop_server/server_first_writes.h"

#include "core/action_error.h"
#include "core/decimal.h"
#include "shop_server/window_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace lb {
namespace {

const QString kUnreachable = QStringLiteral("商店服务器未连接，不能修改商品资料。");

// What a person calls a row of each table, for the refusals.
QString rowName(const MasterTable &table, const QString &key)
{
    static const QHash<QString, std::pair<QString, QString>> names{
        {QStringLiteral("spxx"), {QStringLiteral("编码"), QStringLiteral("商品")}},
        {QStringLiteral("hyxx"), {QStringLiteral("卡号"), QStringLiteral("会员")}},
        {QStringLiteral("hyjbxx"), {QStringLiteral("编号"), QStringLiteral("会员类别")}},
        {QStringLiteral("ghsxx"), {QStringLiteral("名称"), QStringLiteral("供货商")}},
        {QStringLiteral("czy"), {QStringLiteral("编号"), QStringLiteral("操作员")}},
        {QStringLiteral("label_rule"), {QStringLiteral("编号"), QStringLiteral("条码规则")}},
        {QStringLiteral("payment_method"), {QStringLiteral("编号"), QStringLiteral("支付方式")}},
        {QStringLiteral("promotion"), {QStringLiteral("编号"), QStringLiteral("促销")}},
    };
    const auto name = names.find(table.name);
    if (name == names.end())
        return QStringLiteral("店铺设置");
    return QStringLiteral("%1为“%2”的%3").arg(name->first, key, name->second);
}

// Every value as the exact text the store holds (numbers at the 15 digits they read back
// with); the server's own column types read it.
QJsonValue jsonValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::Double:
        return Decimal::fromVariant(value).toPlainText();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QJsonObject rowObject(const QVariantMap &values, const MasterTable &table, const QString &key)
{
    QJsonObject row;
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), jsonValue(it.value()));
    row.insert(table.key, key);
    return row;
}

// The update's assignments from `v` and, for a row as this till read it (`b`), the
// condition that the server's row still holds those values.
QString assignmentsOf(const MasterChange &change)
{
    QStringList assignments;
    for (const QString &column : change.values.keys())
        assignments << QStringLiteral("%1 = v.%1").arg(column);
    return assignments.join(u',');
}

QString unchangedSince(const MasterChange &change)
{
    QStringList conditions;
    for (const QString &column : change.before.keys())
        conditions << QStringLiteral("t.%1 IS NOT DISTINCT FROM b.%1").arg(column);
    return conditions.isEmpty() ? QStringLiteral("TRUE") : conditions.join(QStringLiteral(" AND "));
}

QString json(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

ActionError keyTaken(const MasterTable &table, const QString &key)
{
    return ActionError(
        QStringLiteral("商店服务器上已有%1（可能是别的收银台刚加上的），数据没有保存。").arg(rowName(table, key)));
}

ActionError changedElsewhere(const MasterTable &table, const QString &key)
{
    return ActionError(
        QStringLiteral("%1已被其他收银台修改，数据没有保存。请重新查询，再修改一次。").arg(rowName(table, key)));
}

ActionError rowGone(const MasterTable &table, const QString &key)
{
    return ActionError(
        QStringLiteral("商店服务器上没有%1（可能已被别的收银台删除），数据没有保存。").arg(rowName(table, key)));
}

// Changes one statement can carry: the same table, kind and columns, no key twice (one
// statement changes a row once) and no key change (it goes alone).
bool sameStatement(const MasterChange &a, const MasterChange &b)
{
    return a.kind == b.kind && a.table == b.table && a.key == a.newKey && b.key == b.newKey
           && (a.kind == MasterChange::Kind::Delete || a.values.keys() == b.values.keys());
}

QStringList columnsOf(const MasterChange &change)
{
    QStringList columns = change.values.keys();
    if (!columns.contains(change.table->key))
        columns << change.table->key;
    return columns;
}

} // namespace

void ServerFirstWrites::begin()
{
    if (open_)
        return;
    // A connection idle since the last write may have gone stale: one fresh try.
    for (int attempt = 0; !open_; ++attempt) {
        try {
            server_.run(QStringLiteral("BEGIN"));
            // The shop's change lock before any row, as uploads and stored-value moves take
            // it: a row locked first, its number then waited for while an upload holding the
            // lock waits for that row, is a deadlock that PostgreSQL ends by refusing one.
            server_.run(QStringLiteral("SELECT lb_take_change()"));
            open_ = true;
        } catch (const UploadFailure &) {
            if (attempt > 0)
                throw ActionError(kUnreachable);
        }
    }
}

QList<QVariantList> ServerFirstWrites::run(const QString &sql, const QVariantList &values)
{
    try {
        return server_.run(sql, values);
    } catch (const UploadFailure &failure) {
        fail(failure);
    }
}

void ServerFirstWrites::fail(const UploadFailure &failure)
{
    // The failed call closed the connection and the server dropped the transaction with
    // it. A server that answers again refused the statement; one that does not is away.
    open_ = false;
    if (!server_.reachable())
        throw ActionError(kUnreachable);
    throw ActionError(QStringLiteral("商店服务器没有接受这次修改，数据没有保存。\n") + failure.text);
}

void ServerFirstWrites::send(const QList<MasterChange> &changes)
{
    begin();
    for (qsizetype first = 0; first < changes.size();) {
        const MasterChange &head = changes.at(first);
        if (head.key != head.newKey) {
            sendKeyChange(head);
            ++first;
            continue;
        }
        QSet<QString> keys{head.key};
        qsizetype count = 1;
        while (first + count < changes.size() && sameStatement(head, changes.at(first + count))
               && !keys.contains(changes.at(first + count).key))
            keys.insert(changes.at(first + count++).key);
        sendRun(changes, first, count);
        first += count;
    }
}

void ServerFirstWrites::sendRun(const QList<MasterChange> &changes, qsizetype first, qsizetype count)
{
    const MasterChange &head = changes.at(first);
    const MasterTable &table = *head.table;
    QJsonArray rows, before;
    QStringList keys;
    for (qsizetype i = first; i < first + count; ++i) {
        rows << rowObject(changes.at(i).values, table, changes.at(i).key);
        before << rowObject(changes.at(i).before, table, changes.at(i).key);
        keys << changes.at(i).key;
    }
    const QString records = QStringLiteral("json_populate_recordset(NULL::%1, ?::json)").arg(table.name);
    if (head.kind == MasterChange::Kind::Delete) {
        // A row another till removed already is gone all the same.
        run(QStringLiteral("DELETE FROM %1 AS t USING %2 AS v WHERE t.%3 = v.%3").arg(table.name, records, table.key),
            {json(QJsonDocument(rows))});
        return;
    }
    QSet<QString> written;
    if (head.kind == MasterChange::Kind::Insert) {
        const QString columns = columnsOf(head).join(u',');
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ON CONFLICT DO NOTHING RETURNING %4::text")
                                .arg(table.name, columns, records, table.key);
        for (const QVariantList &row : run(sql, {json(QJsonDocument(rows))}))
            written.insert(row.value(0).toString());
        for (const QString &key : keys)
            if (!written.contains(key))
                throw keyTaken(table, key);
        return;
    }
    const QString sql = QStringLiteral("UPDATE %1 AS t SET %2 FROM %3 AS v, %3 AS b"
                                       " WHERE t.%4 = v.%4 AND b.%4 = v.%4 AND %5 RETURNING t.%4::text")
                            .arg(table.name, assignmentsOf(head), records, table.key, unchangedSince(head));
    for (const QVariantList &row : run(sql, {json(QJsonDocument(rows)), json(QJsonDocument(before))}))
        written.insert(row.value(0).toString());
    for (const QString &key : keys)
        if (!written.contains(key))
            throw existsOnServer(table, key) ? changedElsewhere(table, key) : rowGone(table, key);
}

bool ServerFirstWrites::existsOnServer(const MasterTable &table, const QString &key)
{
    return !run(QStringLiteral("SELECT 1 FROM %1 WHERE %2::text = ?").arg(table.name, table.key), {key}).isEmpty();
}

void ServerFirstWrites::sendKeyChange(const MasterChange &change)
{
    const MasterTable &table = *change.table;
    if (existsOnServer(table, change.newKey))
        throw keyTaken(table, change.newKey);
    const QList<QVariantList> changed =
        run(QStringLiteral("UPDATE %1 AS t SET %2 FROM json_populate_record(NULL::%1, ?::json) AS v,"
                           " json_populate_record(NULL::%1, ?::json) AS b WHERE t.%3::text = ? AND %4 RETURNING 1")
                .arg(table.name, assignmentsOf(change), table.key, unchangedSince(change)),
            {json(QJsonDocument(rowObject(change.values, table, change.newKey))),
             json(QJsonDocument(rowObject(change.before, table, change.key))), change.key});
    if (changed.isEmpty())
        throw existsOnServer(table, change.key) ? changedElsewhere(table, change.key) : rowGone(table, change.key);
}

void ServerFirstWrites::commit()
{
    if (!open_)
        return;
    run(QStringLiteral("COMMIT"));
    open_ = false;
}

void ServerFirstWrites::rollback()
{
    if (!open_)
        return;
    open_ = false;
    // Not waited for: a hung server never holds the window, and the next write's BEGIN
    // runs after it (a connection that failed meanwhile took the transaction with it).
    server_.runUnwaited(QStringLiteral("ROLLBACK"));
}

void installServerFirstWrites()
{
    if (WindowServer *server = windowServer())
        installMasterWriteGate(std::make_unique<ServerFirstWrites>(*server));
}

} // namespace lb
