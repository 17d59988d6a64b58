#pragma once

#include <QString>

namespace lb {

// Why work on a whole file failed: the cause, which decides the advice a person is
// shown first, and the system's or SQLite's own text, shown after it.
struct FileFailure {
    enum Cause { None, DiskFull, NoPermission, Missing, NotADatabase, Damaged, Busy, Other };

    Cause cause = None;
    QString detail;

    explicit operator bool() const { return cause != None; }

    // From an errno value, with the system's text for it.
    static FileFailure ofErrno(int error);
    // From an SQLite result code; `systemError` is the errno behind an I/O or open
    // failure (sqlite3_system_errno), 0 when unknown.
    static FileFailure ofSqlite(int resultCode, int systemError, const QString &detail);
};

// Which file the failure concerns: the backup file the user chose to write, the file
// the user chose to restore from, the store being read, or the store's folder written
// during a restore.
enum class FileRole { BackupTarget, StoreRead, ChosenBackup, StoreFolder };

// What happened and what to do, in the shop's words, then the technical text on a
// second line.
QString fileFailureText(FileRole role, const FileFailure &failure);

} // namespace lb
