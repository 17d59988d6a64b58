/*
 * Sorts errno values and SQLite result codes into one small set of causes, then turns a cause into
 * advice that fits the file it struck. A failure is made by ofErrno or ofSqlite, which keep the
 * technical text beside the cause; fileFailureText later picks the advice by role and appends that
 * text. The role matters because one cause can call for different steps: Missing speaks of the
 * folder for a backup target, but of the file itself for a chosen backup.
 */
#include "maintenance/file_failure.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace lb {
namespace {

// Groups errors by what the user can do about them: an exceeded quota or file size limit counts as
// a full disk, a read-only file system as lacking permission. A number not listed, even 0, becomes
// Other, so the result never tests as success.
FileFailure::Cause causeOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileFailure::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return FileFailure::Missing;
    default:
        return FileFailure::Other;
    }
}

// DiskFull and Missing have no advice of their own here and get the general text about a read
// error.
QString adviceForStoreRead(FileFailure::Cause cause)
{
    switch (cause) {
    case FileFailure::NotADatabase:
    case FileFailure::Damaged:
        return QStringLiteral("数据库文件已损坏，备份没有完成。请用以前的备份恢复数据。");
    case FileFailure::Busy:
        return QStringLiteral("数据库正忙，备份没有完成。请稍后重试。");
    case FileFailure::NoPermission:
        return QStringLiteral("没有权限读取数据库文件，备份没有完成。请检查数据库文件的权限。");
    default:
        return QStringLiteral("读取数据库文件出错，备份没有完成。请检查磁盘后重试。");
    }
}

QString adviceForBackupTarget(FileFailure::Cause cause)
{
    switch (cause) {
    case FileFailure::DiskFull:
        return QStringLiteral("磁盘空间不足，备份文件没有写完。请清理磁盘空间，或备份到其他磁盘。");
    case FileFailure::NoPermission:
        return QStringLiteral("没有权限写入所选位置，备份文件没有写成。请另选一个可以写入的文件夹。");
    case FileFailure::Missing:
        return QStringLiteral("所选的文件夹不存在，备份文件没有写成。请另选文件夹。");
    case FileFailure::NotADatabase:
    case FileFailure::Damaged:
    case FileFailure::Busy:
        return adviceForStoreRead(cause); // the store's own state, not the chosen file's
    default:
        return QStringLiteral("无法写入所选的备份文件。请检查磁盘，或另选位置。");
    }
}

QString adviceForChosenBackup(FileFailure::Cause cause)
{
    switch (cause) {
    case FileFailure::NotADatabase:
        return QStringLiteral("所选文件不是本系统的数据库备份，数据没有恢复。请选择用“备份”保存的文件。");
    case FileFailure::Damaged:
        return QStringLiteral("所选的备份文件已损坏，数据没有恢复。请选择另一个备份文件。");
    case FileFailure::NoPermission:
        return QStringLiteral("没有权限读取所选文件，数据没有恢复。请检查文件的读取权限。");
    case FileFailure::Missing:
        return QStringLiteral("所选文件不存在，数据没有恢复。请重新选择备份文件。");
    default:
        return QStringLiteral("无法读取所选文件，数据没有恢复。请检查文件和磁盘后重试。");
    }
}

QString adviceForStoreFolder(FileFailure::Cause cause)
{
    switch (cause) {
    case FileFailure::DiskFull:
        return QStringLiteral("磁盘空间不足，数据没有恢复。请清理数据库所在磁盘的空间后重试。");
    case FileFailure::NoPermission:
        return QStringLiteral("没有权限写入数据库文件夹，数据没有恢复。请检查数据库文件夹的写入权限。");
    case FileFailure::Busy:
        return QStringLiteral("数据库正忙，数据没有恢复。请稍后重试。");
    default:
        return QStringLiteral("无法写入数据库文件夹，数据没有恢复。请检查磁盘后重试。");
    }
}

QString adviceFor(FileRole role, FileFailure::Cause cause)
{
    switch (role) {
    case FileRole::BackupTarget:
        return adviceForBackupTarget(cause);
    case FileRole::StoreRead:
        return adviceForStoreRead(cause);
    case FileRole::ChosenBackup:
        return adviceForChosenBackup(cause);
    case FileRole::StoreFolder:
        return adviceForStoreFolder(cause);
    }
    // Reached only when the role holds a value outside the enumerators.
    return adviceForStoreFolder(cause);
}

} // namespace

FileFailure FileFailure::ofErrno(int error)
{
    // strerror answers in the locale's encoding, not necessarily UTF-8.
    return {causeOfErrno(error), QString::fromLocal8Bit(std::strerror(error))};
}

FileFailure FileFailure::ofSqlite(int resultCode, int systemError, const QString &detail)
{
    // Extended result codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    switch (resultCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
        return {};
    case SQLITE_FULL:
        return {DiskFull, detail};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return {NoPermission, detail};
    case SQLITE_NOTADB:
        return {NotADatabase, detail};
    case SQLITE_CORRUPT:
        return {Damaged, detail};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Busy, detail};
    default:
        // An open or I/O failure says its cause through the system's error number.
        return {systemError != 0 ? causeOfErrno(systemError) : Other, detail};
    }
}

QString fileFailureText(FileRole role, const FileFailure &failure)
{
    // Call it only for a real failure: the cause None would still get a general failure text.
    return adviceFor(role, failure.cause) + QLatin1Char('\n') + failure.detail;
}

} // namespace lb
