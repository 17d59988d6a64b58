#pragma once

#include <QString>

namespace lb {

// Store::open for the program's start: an older store is first brought up to date on a
// connection of its own while a window says "正在升级数据库，请稍候…" with a progress bar
// (the windows keep painting). Returns Store::open's error text, empty on success.
QString openStoreShowingUpgrade(const QString &filePath);

} // namespace lb
