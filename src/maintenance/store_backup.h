#pragma once

#include <QString>
#include <functional>

namespace lb {

// Called after each step of a copy with the amount done and the whole (pages or bytes);
// the window shows it and keeps painting there.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Pages copied per step: a few megabytes, so that the window paints between steps.
inline constexpr int kBackupPagesPerStep = 1024;

// Whether the path names the store file or one of its journal files: copying into or
// out of those while the program runs would cut it off from its store or lose writes.
bool isStoreFile(const QString &storePath, const QString &path);

// Copies the store with SQLite's online backup into `target`, in steps. The copy is the
// store as it stood when the backup began, however the program writes meanwhile: the
// store is read on a connection of its own inside one read transaction. It is written
// beside the target, flushed, made owner-only and renamed over the target, so a failed
// backup leaves an earlier file of that name as it was. A partial copy left by a backup
// cut short is removed first (removeUnfinishedBackup). Returns the reason on failure,
// empty on success.
QString backupStore(const QString &storePath, const QString &target, const CopyProgress &progress,
                    int pagesPerStep = kBackupPagesPerStep);

// A backup cut short (the program killed or the machine off) leaves its partial copy, as
// big as the store, and its journal beside the name the user chose; a note beside the store names it
// while a backup runs. Removes that copy and the note, never the store or `keep` (the
// file a new backup is about to write).
void removeUnfinishedBackup(const QString &storePath, const QString &keep = QString());

} // namespace lb
