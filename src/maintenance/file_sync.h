#pragma once

#include <QString>

namespace lb {

// Flushes a file, or a folder's entries after a rename in it, to the disk. Returns the
// reason on failure, empty on success.
QString syncToDisk(const QString &path);

// Renames `from` over `to` in one step, replacing `to`, and flushes the folder. Returns
// the reason on failure (both names then as they were).
QString renameOver(const QString &from, const QString &to);

} // namespace lb
