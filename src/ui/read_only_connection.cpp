/*
 * Gives each call its own short-lived SQLite connection and reaches through Qt to the raw handle,
 * so that a flag can interrupt the statement running there.
 */
#include "ui/read_only_connection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace lb {

sqlite3 *sqliteHandleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QSqlError withReadOnlyConnection(const QString &databasePath, const std::atomic_bool &stop,
                                 const std::function<void(const QSqlDatabase &db)> &work)
{
    // Connection names are process-wide in Qt; the atomic counter keeps concurrent calls from
    // replacing each other's connection.
    static std::atomic_int serial = 0;
    const QString name = QStringLiteral("read-only-%1").arg(++serial);
    QSqlError failure;
    {
        // The inner scope destroys `db` before removeDatabase(), which expects no copy or query
        // still using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (stop || !db.open()) {
            failure = db.lastError();
        } else {
            // A nonzero return interrupts the statement; `stop` is held by address and must
            // outlive `work`.
            if (sqlite3 *handle = sqliteHandleOf(db))
                sqlite3_progress_handler(
                    handle, 10000, [](void *flag) { return static_cast<const std::atomic_bool *>(flag)->load() ? 1 : 0; },
                    const_cast<std::atomic_bool *>(&stop));
            work(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

} // namespace lb
