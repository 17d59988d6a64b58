#include "export/export_failure.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

namespace lb {

namespace {

// A write fails for want of space with a little still free (blocks the file system keeps
// back, a chunk larger than what was left): less than this counts as a full disk.
constexpr qint64 FullDiskMargin = 1 << 20;

bool diskFull(const QString &folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() < FullDiskMargin;
}

QString fileSentence(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("文件写入失败，请检查磁盘后重试。");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("保存位置的文件夹不存在，请另选保存位置后重试。");
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("没有写入该位置的权限，请另选保存位置后重试。");
    if (diskFull(folder.absoluteFilePath()))
        return QStringLiteral("磁盘已满，请清理磁盘空间后重试。");
    return QStringLiteral("文件写入失败，请检查磁盘或另选保存位置后重试。");
}

} // namespace

ActionError exportFailure(const QString &sentence, const QString &technical)
{
    return ActionError(technical.isEmpty() ? sentence : sentence + QLatin1Char('\n') + technical);
}

ActionError fileFailure(const QString &path, const QString &technical)
{
    if (path.isEmpty() || technical.isEmpty())
        return exportFailure(fileSentence(path), path.isEmpty() ? technical : path);
    return exportFailure(fileSentence(path), path + QStringLiteral("：") + technical);
}

ActionError fileFailure(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return fileFailure(file ? file->fileName() : QString(), device.errorString());
}

ActionError cellTooLong(const QString &technical)
{
    return exportFailure(QStringLiteral("单元格文字超过电子表格的长度限制，请缩短过长的文字或缩小查询范围后重试。"),
                         technical);
}

} // namespace lb
