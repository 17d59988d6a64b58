#include "app/program_restart.h"

#include "core/dialogs.h"
#include "store/store_lock.h"

#include <QCoreApplication>
#include <QProcess>

namespace lb {

void restartProgram(const QString &programPath)
{
    StoreLock::release();
    if (!QProcess::startDetached(programPath, {}))
        dialogs().message(QStringLiteral("软件无法自动重启，请手动启动：%1").arg(programPath));
    // Every event loop of the run ends, modal windows included.
    QCoreApplication::exit(0);
}

} // namespace lb
