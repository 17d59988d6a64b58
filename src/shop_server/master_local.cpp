/*
 * Gives the pull and join code a SQLite connection whose errors surface as UploadFailure, except
 * in rollback(), which drops them. The file is opened by the first prepare(); run() joins
 * prepare() and runPrepared() for a statement needed once.
 */
#include "shop_server/master_local.h"

#include "shop_server/upload_failure.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace lb {
namespace {

[[noreturn]] void fail(const QSqlError &error)
{
    throw UploadFailure{QStringLiteral("收银机数据库出错：") + error.text()};
}

} // namespace

MasterLocalStore::MasterLocalStore(const QString &storePath)
    : name_(QStringLiteral("master_local_%1").arg(reinterpret_cast<quintptr>(this)))
{
    // Only registers the connection; its name comes from this object's address, so two live
    // objects never share one.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(storePath);
    // The till writes in short transactions; wait for one to end rather than fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
}

MasterLocalStore::~MasterLocalStore()
{
    // The handle from database() dies with this statement, since Qt wants none in use at
    // removeDatabase(); queries from prepare() must be gone by then too.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery MasterLocalStore::prepare(const QString &sql)
{
    // false keeps Qt from opening it unasked, so that the open below can report its error; a
    // failed open is tried again at the next call.
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen() && !db.open())
        fail(db.lastError());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError());
    return query;
}

void MasterLocalStore::runPrepared(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        fail(query.lastError());
}

QSqlQuery MasterLocalStore::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepare(sql);
    runPrepared(query, values);
    return query;
}

std::optional<qint64> MasterLocalStore::joinedChange()
{
    // No row means not joined, which differs from a last_change of 0.
    QSqlQuery query = run(QStringLiteral("SELECT last_change FROM shop_join"));
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

QString MasterLocalStore::origin()
{
    QSqlQuery query = run(QStringLiteral("SELECT origin FROM outbox_origin LIMIT 1"));
    return query.next() ? query.value(0).toString() : QString();
}

void MasterLocalStore::commit()
{
    run(QStringLiteral("COMMIT"));
}

void MasterLocalStore::rollback()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    // The result is ignored: with no transaction open SQLite refuses the ROLLBACK, and nothing
    // changes.
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
}

} // namespace lb
