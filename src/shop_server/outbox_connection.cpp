/*
 * Reads a till's waiting entries out of its SQLite store and later marks or deletes them, through
 * a named Qt connection owned by one object. The statements all go through runOn, which turns a
 * failed prepare or exec into an UploadFailure. origin() is the one call that opens the database,
 * so it has to come before the others. An entry waits as long as its sent column is null; markSent
 * fills that column and pruneSentBefore deletes by it.
 */
#include "shop_server/outbox_connection.h"

#include "shop_server/upload_failure.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace lb {
namespace {

QSqlQuery runOn(const QString &connection, const QString &sql, const QVariantList &values = {})
{
    // The false keeps Qt from opening a closed connection by itself; the statement then fails and
    // is thrown below.
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    bool done = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (done)
        done = query.exec();
    if (!done)
        throw UploadFailure{QStringLiteral("读取待上传记录出错：") + query.lastError().text()};
    return query;
}

} // namespace

// The object's address keeps the name unique among live objects in Qt's process-wide list of
// connections.
OutboxConnection::OutboxConnection(const QString &storePath)
    : name_(QStringLiteral("outbox_%1").arg(reinterpret_cast<quintptr>(this)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(storePath);
    // The till writes in short transactions; wait for one to end rather than fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
}

OutboxConnection::~OutboxConnection()
{
    // The temporary handle is gone when this statement ends, so none is still held when
    // removeDatabase drops the connection.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

QString OutboxConnection::origin()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen() && !db.open())
        throw UploadFailure{QStringLiteral("打不开收银机的数据库：") + db.lastError().text()};
    // Looked up first, since a SELECT on a missing table would throw instead of answering that
    // there is no origin.
    if (!db.tables().contains(QStringLiteral("outbox_origin")))
        return QString();
    QSqlQuery query = runOn(name_, QStringLiteral("SELECT origin FROM outbox_origin LIMIT 1"));
    return query.next() ? query.value(0).toString() : QString();
}

QStringList OutboxConnection::originsBefore()
{
    if (!QSqlDatabase::database(name_, false).tables().contains(QStringLiteral("outbox_origin_before")))
        return {};
    QSqlQuery query = runOn(name_, QStringLiteral("SELECT origin FROM outbox_origin_before"));
    QStringList origins;
    while (query.next())
        origins << query.value(0).toString();
    return origins;
}

QList<PendingEntry> OutboxConnection::pending(int count)
{
    // Reading marks nothing: until markSent runs, a second call gives the same entries again,
    // lowest id first.
    QSqlQuery query =
        runOn(name_, QStringLiteral("SELECT id, payload FROM outbox WHERE sent IS NULL ORDER BY id LIMIT ?"), {count});
    QList<PendingEntry> entries;
    while (query.next())
        entries.append({query.value(0).toLongLong(), query.value(1).toString().toUtf8()});
    return entries;
}

void OutboxConnection::markSent(const QList<qint64> &ids, const QString &sentTime)
{
    if (ids.isEmpty())
        return;
    // One placeholder for each id, with the time bound ahead of them: three ids give IN (?,?,?)
    // and four values.
    QStringList marks;
    QVariantList values{sentTime};
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    runOn(name_, QStringLiteral("UPDATE outbox SET sent = ? WHERE id IN (%1)").arg(marks.join(u',')), values);
}

void OutboxConnection::pruneSentBefore(const QString &time)
{
    runOn(name_, QStringLiteral("DELETE FROM outbox WHERE sent IS NOT NULL AND sent < ?"), {time});
}

OutboxFigures OutboxConnection::figures()
{
    // The first entry waiting has waited longest: its time is read through the pending
    // index, where min(made) read every waiting entry's row at each round of a catch-up.
    QSqlQuery query = runOn(name_, QStringLiteral("SELECT (SELECT count(*) FROM outbox WHERE sent IS NULL),"
                                                  " (SELECT made FROM outbox WHERE sent IS NULL ORDER BY id LIMIT 1)"));
    OutboxFigures figures;
    // With nothing waiting the count is 0 and the second column null, which leaves oldestMade
    // empty.
    if (query.next()) {
        figures.pending = query.value(0).toLongLong();
        figures.oldestMade = query.value(1).toString();
    }
    return figures;
}

} // namespace lb
