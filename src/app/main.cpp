#include "app/program_windows.h"
#include "app/single_program.h"
#include "core/qt_translation.h"
#include "login/login_window.h"
#include "store/store_lock.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("澜柏超市便捷收银"));
    QApplication::setQuitOnLastWindowClosed(false);
    lb::installQtChineseTexts();
    // A second program on the same store would post the same lines twice.
    if (!lb::claimStore())
        return 1;
    int code = 0;
    {
        lb::ProgramWindows windows;
        windows.login->show();
        code = app.exec();
    }
    lb::StoreLock::release();
    return code;
}
