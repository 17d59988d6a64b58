#include "maintenance/store_backup.h"

#include "core/work_while_painting.h"
#include "maintenance/file_sync.h"
#include "maintenance/sqlite_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace lb {
namespace {

FileFailure sqliteFailure(sqlite3 *db, int rc)
{
    return FileFailure::ofSqlite(rc, sqlite3_system_errno(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

FileFailure copyPages(SqliteFile &source, SqliteFile &copy, const CopyProgress &progress, int pagesPerStep)
{
    sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        return sqliteFailure(copy.handle(), sqlite3_errcode(copy.handle()));
    int rc;
    do {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(10);
        const qint64 total = sqlite3_backup_pagecount(backup);
        if (progress)
            progress(total - sqlite3_backup_remaining(backup), total);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? FileFailure() : sqliteFailure(copy.handle(), rc);
}

const QString kPartialSuffix = QStringLiteral(".partial");

// The note beside the store that names the partial copy of the backup under way.
QString unfinishedBackupNote(const QString &storePath)
{
    return storePath + QStringLiteral(".backup-partial");
}

// A backup runs without the note if it cannot be written: it is only for the clean-up.
void noteUnfinishedBackup(const QString &storePath, const QString &partial)
{
    QFile note(unfinishedBackupNote(storePath));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        note.write(QFileInfo(partial).absoluteFilePath().toUtf8());
}

// Writes the copy of the store under the partial name, flushed, and renames it over the target.
FileFailure copyStore(SqliteFile &source, const QString &partial, const QString &target, const CopyProgress &progress,
                      int pagesPerStep)
{
    // The copy holds what the store holds: owner-only from the start, like the store.
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return FileFailure::ofErrno(errno);
    file.close();
    FileFailure failure;
    {
        // The copy is flushed once, whole, below, off the window's thread.
        SqliteFile copy(partial);
        failure = !copy.isOpen() || !copy.exec("PRAGMA synchronous=OFF") ? copy.failure()
                                                                         : copyPages(source, copy, progress, pagesPerStep);
    }
    if (!failure)
        failure = runWhileWindowsPaint([partial] { return syncToDisk(partial); });
    if (!failure)
        failure = renameOver(partial, target);
    return failure;
}

} // namespace

bool isStoreFile(const QString &storePath, const QString &path)
{
    const QString store = QFileInfo(storePath).canonicalFilePath();
    const QFileInfo chosen(path);
    const QString name = chosen.exists() ? chosen.canonicalFilePath()
                                         : QFileInfo(chosen.absolutePath()).canonicalFilePath() + u'/' + chosen.fileName();
    return name == store || name == store + QStringLiteral("-wal") || name == store + QStringLiteral("-shm");
}

QString backupStore(const QString &storePath, const QString &target, const CopyProgress &progress, int pagesPerStep)
{
    if (!QFileInfo::exists(storePath))
        return QStringLiteral("找不到数据库文件，备份没有完成。请检查数据库文件夹。\n%1").arg(storePath);
    if (isStoreFile(storePath, target))
        return QStringLiteral("不能备份到数据库文件本身，请另选文件名。");
    SqliteFile source(storePath);
    // The read transaction pins the store as it stands now for the whole copy.
    if (!source.exec("BEGIN") || source.firstColumn("SELECT count(*) FROM sqlite_master").isEmpty())
        return fileFailureText(FileRole::StoreRead, source.failure());

    removeUnfinishedBackup(storePath, target);
    const QString partial = target + kPartialSuffix;
    noteUnfinishedBackup(storePath, partial);
    const FileFailure failure = copyStore(source, partial, target, progress, pagesPerStep);
    if (failure)
        QFile::remove(partial);
    QFile::remove(unfinishedBackupNote(storePath));
    return failure ? fileFailureText(FileRole::BackupTarget, failure) : QString();
}

void removeUnfinishedBackup(const QString &storePath, const QString &keep)
{
    QFile note(unfinishedBackupNote(storePath));
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QString partial = QString::fromUtf8(note.readAll());
    note.close();
    // Only a partial copy goes: a note naming anything else is not this program's.
    if (partial.endsWith(kPartialSuffix) && !isStoreFile(storePath, partial)
        && (keep.isEmpty() || QFileInfo(partial) != QFileInfo(keep))) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
    }
    note.remove();
}

} // namespace lb
