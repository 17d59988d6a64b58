#include "store/store_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <memory>

namespace lb {
namespace {

std::unique_ptr<QLockFile> &heldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

QString StoreLock::lockPathFor(const QString &storePath)
{
    return storePath + QStringLiteral(".lock");
}

bool StoreLock::acquire(const QString &storePath)
{
    release();
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    auto lock = std::make_unique<QLockFile>(lockPathFor(storePath));
    // Held for the whole run: never stale by age, only when its program is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    heldLock() = std::move(lock);
    return true;
}

void StoreLock::release()
{
    heldLock().reset();
}

} // namespace lb
