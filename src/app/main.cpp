/*
 * Starts the program in a fixed order: arguments, home folder, program folders, the claim on the
 * store, then the windows and the event loop. A refused command line ends with code 2, failed
 * folders or an unclaimed store with 1.
 */
#include "app/command_line.h"
#include "app/program_windows.h"
#include "app/single_program.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "core/qt_translation.h"
#include "login/login_window.h"
#include "store/store_lock.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Also the name of the user's data and configuration folders (~/.local/share/lbpos).
    QApplication::setApplicationName(QStringLiteral("lbpos"));
    // The login window is hidden before the till is shown, and Qt must not quit in between.
    QApplication::setQuitOnLastWindowClosed(false);
    lb::installQtChineseTexts();
    const lb::CommandLine command = lb::readCommandLine(QApplication::arguments());
    if (command.outcome != lb::CommandLine::Outcome::Run) {
        const bool refused = command.outcome == lb::CommandLine::Outcome::Refuse;
        std::fputs(command.text.toLocal8Bit().constData(), refused ? stderr : stdout);
        return refused ? 2 : 0;
    }
    if (!command.home.isEmpty())
        lb::setHomeFolder(command.home);
    if (const QString failed = lb::createProgramFolders(); !failed.isEmpty()) {
        lb::dialogs().message(failed, QStringLiteral("提示"));
        return 1;
    }
    // A second program on the same store would post the same lines twice.
    if (!lb::claimStore())
        return 1;
    int code = 0;
    {
        // The inner block destroys the windows, and the server link with them, before the lock is
        // released below.
        lb::ProgramWindows windows;
        windows.login->show();
        code = app.exec();
    }
    lb::StoreLock::release();
    return code;
}
