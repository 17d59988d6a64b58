/*
 * Rewrites what Qt's file system model shows in a detail list: fixed Chinese column titles, and
 * sizes, folder kinds and times in one format whatever the system's locale. Other roles, such as
 * icons, and the remaining columns pass through unchanged.
 */
#include "core/file_list_texts.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace lb {

QVariant FileListTexts::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QIdentityProxyModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return QStringLiteral("名称");
    case Size:
        return QStringLiteral("大小");
    case Kind:
        return QStringLiteral("类型");
    case Modified:
        return QStringLiteral("修改日期");
    default:
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
}

QVariant FileListTexts::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    // The file system model accepts only its own indexes, so the proxy's index is mapped before
    // asking it.
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case Size:
        // A folder's size stays blank. Units step by 1024 with two decimals: 1572864 bytes read
        // "1.50 MB".
        return files->isDir(file) ? QString()
                                  : QLocale(QLocale::Chinese, QLocale::China)
                                        .formattedDataSize(files->size(file), 2, QLocale::DataSizeTraditionalFormat);
    case Kind:
        return files->isDir(file) ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
    case Modified:
        return files->lastModified(file).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace lb
