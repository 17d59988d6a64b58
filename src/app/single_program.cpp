#include "app/single_program.h"

#include "core/dialogs.h"
#include "core/install_settings.h"
#include "store/store_lock.h"

#include <QDir>

namespace lb {

bool claimStore()
{
    const QString store = storeFilePath();
    if (StoreLock::acquire(store))
        return true;
    dialogs().message(QStringLiteral("收银程序已经在使用这个数据库（%1），不能同时运行两个！")
                          .arg(QDir::toNativeSeparators(store)),
                      QStringLiteral("提示"));
    return false;
}

} // namespace lb
