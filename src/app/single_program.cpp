#include "app/single_program.h"

#include "core/dialogs.h"
#include "core/install_settings.h"
#include "maintenance/store_backup.h"
#include "maintenance/store_restore.h"
#include "store/store_lock.h"

#include <QDir>

namespace lb {

bool claimStore()
{
    const QString store = storeFilePath();
    if (StoreLock::acquire(store)) {
        // The store is this program's alone now: what a backup or restore cut short left
        // beside it (each as big as the store) can go.
        removeUnfinishedRestore(store);
        removeUnfinishedBackup(store);
        return true;
    }
    dialogs().message(QStringLiteral("收银程序已经在使用这个数据库（%1），不能同时运行两个！")
                          .arg(QDir::toNativeSeparators(store)),
                      QStringLiteral("提示"));
    return false;
}

} // namespace lb
