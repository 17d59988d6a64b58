#pragma once

#include "maintenance/file_failure.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace lb {

// A raw SQLite connection of its own to an existing file, for work on a store file as a
// whole (backup, checks, compaction) beside the program's store connection, on any thread.
class SqliteFile {
public:
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool isOpen() const { return opened_; }
    sqlite3 *handle() const { return db_; }
    // The reason of the last failure.
    QString error() const { return error_; }
    // The last failure with its cause (disk full, no permission, not a database ...).
    FileFailure failure() const { return FileFailure::ofSqlite(code_, systemError_, error_); }

    // Runs statements without results; false with error() on failure.
    bool exec(const char *sql);
    // The first column of every row of one statement, as text; empty with error() on failure.
    QStringList firstColumn(const char *sql);

private:
    bool fail();

    sqlite3 *db_ = nullptr;
    bool opened_ = false;
    QString error_;
    int code_ = 0;
    int systemError_ = 0;
};

} // namespace lb
