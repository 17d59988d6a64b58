#include "maintenance/store_backup.h"

#include "maintenance/file_sync.h"
#include "maintenance/sqlite_file.h"
#include "core/work_while_painting.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace lb {
namespace {

QString copyPages(SqliteFile &source, SqliteFile &copy, const CopyProgress &progress, int pagesPerStep)
{
    sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(copy.handle()));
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
    return rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(copy.handle()));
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
QString copyStore(SqliteFile &source, const QString &partial, const QString &target, const CopyProgress &progress,
                  int pagesPerStep)
{
    // The copy holds what the store holds: owner-only from the start, like the store.
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    file.close();
    QString error;
    {
        // The copy is flushed once, whole, below, off the window's thread.
        SqliteFile copy(partial);
        error = !copy.isOpen() || !copy.exec("PRAGMA synchronous=OFF") ? copy.error()
                                                                     : copyPages(source, copy, progress, pagesPerStep);
    }
    if (error.isEmpty())
        error = runWhileWindowsPaint([partial] { return syncToDisk(partial); });
    if (error.isEmpty())
        error = renameOver(partial, target);
    return error;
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
        return QStringLiteral("找不到数据库文件 %1").arg(storePath);
    if (isStoreFile(storePath, target))
        return QStringLiteral("不能备份到数据库文件本身，请另选文件名。");
    SqliteFile source(storePath);
    // The read transaction pins the store as it stands now for the whole copy.
    if (!source.exec("BEGIN") || source.firstColumn("SELECT count(*) FROM sqlite_master").isEmpty())
        return source.error();

    removeUnfinishedBackup(storePath, target);
    const QString partial = target + kPartialSuffix;
    noteUnfinishedBackup(storePath, partial);
    const QString error = copyStore(source, partial, target, progress, pagesPerStep);
    if (!error.isEmpty())
        QFile::remove(partial);
    QFile::remove(unfinishedBackupNote(storePath));
    return error;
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
