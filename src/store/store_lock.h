#pragma once

#include <QString>

namespace lb {

// One program per store: a lock file beside the store, held from start to end. A lock
// left by a program that was killed does not block the next start.
class StoreLock {
public:
    // Takes the lock for the store file; false when another running program holds it.
    static bool acquire(const QString &storePath);
    // Frees the lock (before the program starts itself again, or at its end).
    static void release();
    static QString lockPathFor(const QString &storePath);
};

} // namespace lb
