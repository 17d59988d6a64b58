/*
 * Wraps one SQLite connection and remembers why its last operation failed. exec and firstColumn
 * clear the old error before they run, and fail() records a new one; on a connection that did not
 * open, both return at once and leave the opening error readable.
 */
#include "maintenance/sqlite_file.h"

#include <QFile>
#include <sqlite3.h>

namespace lb {

SqliteFile::SqliteFile(const QString &path)
{
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fail();
        return;
    }
    opened_ = true;
    sqlite3_busy_timeout(db_, 5000);
}

SqliteFile::~SqliteFile()
{
    sqlite3_close_v2(db_);
}

bool SqliteFile::fail()
{
    // No handle at all means SQLite could not allocate one.
    error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    code_ = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
    systemError_ = db_ ? sqlite3_system_errno(db_) : 0;
    return false;
}

bool SqliteFile::exec(const char *sql)
{
    if (!opened_)
        return false;
    error_.clear();
    code_ = SQLITE_OK;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail();
}

// An empty list can also mean no rows; error() tells the two apart.
QStringList SqliteFile::firstColumn(const char *sql)
{
    QStringList values;
    if (!opened_)
        return values;
    error_.clear();
    code_ = SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        fail();
        return values;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    // Rows read before a failure are dropped, so a partial list never passes for the whole.
    if (rc != SQLITE_DONE) {
        fail();
        values.clear();
    }
    sqlite3_finalize(statement);
    return values;
}

} // namespace lb
