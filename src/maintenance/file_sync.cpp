/*
 * Puts files and renames on the disk through POSIX calls, turning errno into a FileFailure.
 */
#include "maintenance/file_sync.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lb {

FileFailure syncToDisk(const QString &path)
{
    // A folder can only be opened read-only.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileFailure::ofErrno(errno);
    // Taken before close, which may overwrite errno.
    const FileFailure failure = ::fsync(fd) == 0 ? FileFailure() : FileFailure::ofErrno(errno);
    ::close(fd);
    return failure;
}

FileFailure renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return FileFailure::ofErrno(errno);
    return syncToDisk(QFileInfo(to).absolutePath());
}

} // namespace lb
