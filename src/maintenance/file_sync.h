#pragma once

#include "maintenance/file_failure.h"

#include <QString>

namespace lb {

// Flushes a file, or a folder's entries after a rename in it, to the disk. Returns the
// failure, none on success.
FileFailure syncToDisk(const QString &path);

// Renames `from` over `to` in one step, replacing `to`, and flushes the folder. Returns
// the failure (both names then as they were), none on success.
FileFailure renameOver(const QString &from, const QString &to);

} // namespace lb
