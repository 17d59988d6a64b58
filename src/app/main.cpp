#include "app/command_line.h"
#include "app/program_windows.h"
#include "app/single_program.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "core/program_log.h"
#include "core/qt_translation.h"
#include "login/login_window.h"
#include "store/store_lock.h"

#include <QApplication>
#include <cstdio>

namespace {

// --help and --version answer in a terminal without a display: read before the windows'
// application exists (it needs one). Anything else waits for it, which takes out Qt's own
// options first.
bool printedWithoutDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const lb::CommandLine command = lb::readCommandLine(arguments);
    if (command.outcome != lb::CommandLine::Outcome::Print)
        return false;
    std::fputs(command.text.toLocal8Bit().constData(), stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (printedWithoutDisplay(argc, argv))
        return 0;
    QApplication app(argc, argv);
    // Also the name of the user's data and configuration folders (~/.local/share/lbpos).
    QApplication::setApplicationName(QStringLiteral("lbpos"));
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
    lb::startProgramLog();
    qCInfo(lbStore).noquote() << QStringLiteral("程序启动") << QApplication::arguments().join(u' ');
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
