#include "app/program_windows.h"
#include "login/login_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("澜柏超市便捷收银"));
    QApplication::setQuitOnLastWindowClosed(false);
    lb::ProgramWindows windows;
    windows.login->show();
    return app.exec();
}
