#pragma once

#include <QSqlError>
#include <QString>
#include <atomic>
#include <functional>

class QSqlDatabase;
struct sqlite3;

namespace lb {

// The SQLite handle under a Qt connection; null for another driver.
sqlite3 *sqliteHandleOf(const QSqlDatabase &db);

// Runs `work` on a read-only connection of its own to the store file `databasePath`
// (for a pool thread: the connection lives and dies in the calling thread). Once `stop`
// is set, the statement running on it stops at its next step. Returns why the file could
// not be opened (an invalid error when `work` ran).
QSqlError withReadOnlyConnection(const QString &databasePath, const std::atomic_bool &stop,
                                 const std::function<void(const QSqlDatabase &db)> &work);

} // namespace lb
