#pragma once

#include "maintenance/file_failure.h"
#include "maintenance/store_backup.h"

#include <QString>

namespace lb {

// Beside the store: the chosen backup while it is copied and checked, and the one
// safety copy of the store that a restore replaced.
QString stagedRestorePath(const QString &storePath);
QString replacedStorePath(const QString &storePath);

// Why the file cannot stand as the store: not an SQLite database or without the store's
// tables (NotADatabase), damaged (its integrity check fails); none when it can.
FileFailure storeFileProblem(const QString &path);

// Copies the chosen file beside the store, flushed to disk, and checks the copy while
// the windows keep painting. Returns why it cannot be restored (the copy then removed),
// empty when the copy stands ready. The store itself is not touched.
QString stageRestore(const QString &chosen, const QString &storePath, const CopyProgress &progress);

// A restore cut short (the program killed or the machine off) leaves its staged copy
// beside the store, with that copy's journal files while it was being checked. Removes
// them, never the store or its safety copy; called at start, with the store claimed.
void removeUnfinishedRestore(const QString &storePath);

// With every connection to the store closed: keeps the store as the safety copy and
// renames the staged copy over the store in one step. Returns the reason on failure;
// the store then stays as it was.
QString replaceStoreWithStaged(const QString &storePath);

} // namespace lb
