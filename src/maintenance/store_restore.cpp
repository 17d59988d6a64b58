#include "maintenance/store_restore.h"

#include "core/work_while_painting.h"
#include "maintenance/file_sync.h"
#include "maintenance/sqlite_file.h"
#include "store/outbox.h"
#include "store/schema.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace lb {
namespace {

constexpr qint64 kCopyChunk = 4 << 20;

// A failed call on a file, read from errno at once, before anything else can change it.
QString chosenFileFailure()
{
    return fileFailureText(FileRole::ChosenBackup, FileFailure::ofErrno(errno));
}

QString storeFolderFailure()
{
    return fileFailureText(FileRole::StoreFolder, FileFailure::ofErrno(errno));
}

QString copyFile(const QString &from, const QString &to, const CopyProgress &progress)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return chosenFileFailure();
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return storeFolderFailure();
    const qint64 total = source.size();
    qint64 done = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return chosenFileFailure();
        if (target.write(chunk) != chunk.size())
            return storeFolderFailure();
        done += chunk.size();
        if (progress)
            progress(done, total);
    }
    if (!target.flush())
        return storeFolderFailure();
    return {};
}

// Folds a journal left beside the store into the file, so that the file alone is the
// whole store: opening and closing the last connection checkpoints it and removes it.
// Closing the program's connection normally leaves none.
QString foldJournal(const QString &storePath)
{
    if (!QFileInfo::exists(storePath + QStringLiteral("-wal")))
        return {};
    {
        SqliteFile store(storePath);
        if (store.isOpen() && !store.exec("PRAGMA wal_checkpoint(TRUNCATE)"))
            return fileFailureText(FileRole::StoreFolder, store.failure());
    }
    if (QFileInfo(storePath + QStringLiteral("-wal")).size() > 0)
        return QStringLiteral("原数据库的日志文件无法并入数据库文件，数据没有恢复。请重新启动软件后重试。");
    return {};
}

// The safety copy is a second name of the store's file: the rename over the store then
// replaces it in one step while the replaced file lives on under that name.
QString keepSafetyCopy(const QString &storePath)
{
    if (!QFileInfo::exists(storePath))
        return {};
    if (const QString error = foldJournal(storePath); !error.isEmpty())
        return error;
    const QString safety = replacedStorePath(storePath);
    QFile::remove(safety);
    if (::link(QFile::encodeName(storePath).constData(), QFile::encodeName(safety).constData()) != 0
        && !QFile::copy(storePath, safety))
        return QStringLiteral("无法保留原数据库的安全副本，数据没有恢复。请检查数据库所在磁盘的空间和写入权限。\n%1")
            .arg(safety);
    return {};
}

FileFailure missingStoreTables(SqliteFile &file)
{
    const QStringList present = file.firstColumn("SELECT name FROM sqlite_master WHERE type = 'table'");
    QStringList missing;
    for (const QString &table : storeTableNames())
        if (!present.contains(table))
            missing << table;
    if (missing.isEmpty())
        return {};
    return {FileFailure::NotADatabase, QStringLiteral("文件中没有数据表：") + missing.join(u' ')};
}

// The restored store's entries must not pass for those of the store it replaces, whose
// ids it repeats: it goes live under a new origin. A backup from before the outbox gets
// its tables and origin at opening.
FileFailure renewOrigin(const QString &path)
{
    SqliteFile file(path);
    const QStringList table = file.firstColumn("SELECT name FROM sqlite_master WHERE type = 'table'"
                                               " AND name = 'outbox_origin'");
    if (!file.error().isEmpty())
        return file.failure();
    if (!table.isEmpty() && !file.exec(renewOutboxOriginStatements().constData()))
        return file.failure();
    return {};
}

} // namespace

QString stagedRestorePath(const QString &storePath)
{
    return storePath + QStringLiteral(".restore");
}

QString replacedStorePath(const QString &storePath)
{
    return storePath + QStringLiteral(".before-restore");
}

FileFailure storeFileProblem(const QString &path)
{
    SqliteFile file(path);
    if (!file.isOpen())
        return file.failure();
    const QStringList verdict = file.firstColumn("PRAGMA integrity_check");
    if (verdict.isEmpty())
        return file.failure();
    if (verdict != QStringList{QStringLiteral("ok")})
        return {FileFailure::Damaged, QStringLiteral("文件已损坏：") + verdict.mid(0, 3).join(QStringLiteral("；"))};
    return missingStoreTables(file);
}

QString stageRestore(const QString &chosen, const QString &storePath, const CopyProgress &progress)
{
    if (isStoreFile(storePath, chosen))
        return QStringLiteral("不能用数据库文件本身恢复，请选择备份文件。");
    const QString staged = stagedRestorePath(storePath);
    QString problem = copyFile(chosen, staged, progress);
    if (problem.isEmpty())
        problem = runWhileWindowsPaint([staged] {
            if (const FileFailure unsynced = syncToDisk(staged))
                return fileFailureText(FileRole::StoreFolder, unsynced);
            if (const FileFailure unfit = storeFileProblem(staged))
                return fileFailureText(FileRole::ChosenBackup, unfit);
            FileFailure unwritten = renewOrigin(staged);
            if (!unwritten)
                unwritten = syncToDisk(staged);
            return unwritten ? fileFailureText(FileRole::StoreFolder, unwritten) : QString();
        });
    if (!problem.isEmpty())
        removeUnfinishedRestore(storePath);
    return problem;
}

void removeUnfinishedRestore(const QString &storePath)
{
    const QString staged = stagedRestorePath(storePath);
    QFile::remove(staged);
    QFile::remove(staged + QStringLiteral("-wal"));
    QFile::remove(staged + QStringLiteral("-shm"));
}

QString replaceStoreWithStaged(const QString &storePath)
{
    const QString staged = stagedRestorePath(storePath);
    QString error = keepSafetyCopy(storePath);
    if (error.isEmpty())
        if (const FileFailure failure = renameOver(staged, storePath))
            error = fileFailureText(FileRole::StoreFolder, failure);
    if (!error.isEmpty())
        QFile::remove(staged);
    return error;
}

} // namespace lb
