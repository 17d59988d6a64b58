#pragma once

#include <QIdentityProxyModel>

namespace lb {

// The file dialog's list as a Chinese shop reads it, over Qt's file system model: its
// sizes and dates follow the system's locale (English where the system's is "C"), and a
// folder's kind is Qt's untranslated "Folder". Titles 名称, 大小, 类型, 修改日期; sizes as
// "402 字节" or "1.50 MB"; a folder as 文件夹; times as yyyy-MM-dd HH:mm.
class FileListTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The columns of Qt's file system model.
    enum Column { Name, Size, Kind, Modified };

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace lb
