/*
 * Checks the command line at two levels: readCommandLine called directly on a table of argument
 * lists, and the built program run as a child process, judged by its exit code, its output and the
 * files it makes. The table covers the parsing rules; the process tests cover what only a real run
 * shows, such as which stream a text goes to and which folder is used. Most of them launch through
 * start, which fixes the child's environment; the test without a display builds its own.
 */
#include "app/command_line.h"
#include "core/program_version.h"
#include "store/store_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using lb::CommandLine;

// The program is looked for one folder above the test's own executable, so the process tests
// depend on that build layout.
class CommandLineTest : public QObject {
    Q_OBJECT

    static QString programPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../lbpos"); }

    // The real program, offscreen, with LBPOS_HOME and LBPOS_CONFIG as given.
    static void start(QProcess &program, const QStringList &arguments, const QString &homeVariable,
                      const QString &configVariable)
    {
        // The two variables are set even when empty, so that values from the environment the tests
        // run in do not reach the program.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LBPOS_HOME"), homeVariable);
        env.insert(QStringLiteral("LBPOS_CONFIG"), configVariable);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(programPath(), arguments);
        QVERIFY(program.waitForStarted());
    }

private slots:
    // `home` is compared whole, while `text` need only occur somewhere in the command's text, so
    // long help texts can change around the part named here.
    void readsTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Outcome>("outcome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("text"); // a part of the text
        const auto run = CommandLine::Outcome::Run;
        const auto print = CommandLine::Outcome::Print;
        const auto refuse = CommandLine::Outcome::Refuse;
        QTest::newRow("none") << QStringList{} << run << QString() << QString();
        QTest::newRow("--home") << QStringList{"--home", "/srv/shop"} << run << "/srv/shop" << QString();
        QTest::newRow("--home=") << QStringList{"--home=/srv/shop"} << run << "/srv/shop" << QString();
        QTest::newRow("--version") << QStringList{"--version"} << print << QString()
                                   << QStringLiteral("lbpos " LBPOS_VERSION "\n");
        QTest::newRow("-v") << QStringList{"-v"} << print << QString() << QStringLiteral("lbpos " LBPOS_VERSION);
        QTest::newRow("--help") << QStringList{"--help"} << print << QString()
                                << QStringLiteral("  --home <文件夹>   数据文件夹");
        // Help drops the folder given before it: the outcome is Print and home stays empty.
        QTest::newRow("-h wins over --home")
            << QStringList{"--home", "/srv/shop", "-h"} << print << QString() << QStringLiteral("用法：lbpos [选项]");
        QTest::newRow("unknown") << QStringList{"--shop"} << refuse << QString()
                                 << QStringLiteral("未知的选项：shop。用 lbpos --help 查看用法。");
        // The folder can be missing in two ways, as no further argument or as nothing after the
        // equals sign; both must give the same refusal.
        QTest::newRow("--home without folder")
            << QStringList{"--home"} << refuse << QString() << QStringLiteral("选项 --home 后面要写一个文件夹。");
        QTest::newRow("--home= empty") << QStringList{"--home="} << refuse << QString()
                                       << QStringLiteral("选项 --home 后面要写一个文件夹。");
        // A bare path is refused, not taken as the data folder.
        QTest::newRow("stray argument") << QStringList{"/srv/shop"} << refuse << QString()
                                        << QStringLiteral("多余的参数：/srv/shop。");
    }

    void readsTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Outcome, outcome);
        QFETCH(QString, home);
        QFETCH(QString, text);
        // The program's name goes first, as in a real argument list, where the options start at
        // the second entry.
        const CommandLine command = lb::readCommandLine(QStringList{QStringLiteral("lbpos")} + arguments);
        QCOMPARE(command.outcome, outcome);
        QCOMPARE(command.home, home);
        QVERIFY2(command.text.contains(text), qPrintable(command.text));
    }

    void theProgramPrintsItsVersionAndEnds()
    {
        QProcess program;
        start(program, {QStringLiteral("--version")}, {}, {});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        // Compared whole, unlike the table's texts: a stray line on standard output would fail
        // here.
        QCOMPARE(program.readAllStandardOutput(), QByteArray("lbpos " LBPOS_VERSION "\n"));
    }

    // In a terminal without a display (no platform to show windows on) as well.
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("--version") << "--version"
                                   << "lbpos " LBPOS_VERSION;
        QTest::newRow("--help") << "--help"
                                << "--home";
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, printed);
        // start is not used here because it sets the offscreen platform, which would hide a need
        // for a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(display));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(programPath(), {option});
        QVERIFY(program.waitForFinished(10000));
        // Checked before the exit code, which means something only when the process did not crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(printed));
    }

    void theProgramRefusesAnUnknownOption()
    {
        QProcess program;
        start(program, {QStringLiteral("--shop")}, {}, {});
        QVERIFY(program.waitForFinished(10000));
        // A refusal ends with 2 and writes to standard error, where --version ends with 0 and
        // writes to standard output.
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains(QStringLiteral("未知的选项：shop")));
    }

    void theProgramOpensTheStoreOfHomeRatherThanLbposHome()
    {
        QTemporaryDir work;
        const QString home = work.filePath(QStringLiteral("shop"));
        const QString other = work.filePath(QStringLiteral("other"));
        QProcess program;
        // The program runs until it is stopped, and a failed check returns early, so the guard
        // ends it on each way out. Declared after `work` and `program`, it runs before the process
        // object and the folder go.
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        // The option and LBPOS_HOME name different folders, neither made beforehand, so whichever
        // one appears shows which was used.
        start(program, {QStringLiteral("--home"), home}, other, work.filePath(QStringLiteral("config.ini")));
        const QString store = home + QStringLiteral("/data/mpdata.db");
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(store); }, 10000));
        // Not waited for: the lock file must already be there once the store file is.
        QVERIFY(QFile::exists(lb::StoreLock::lockPathFor(store)));
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(!QFile::exists(other));
        // Only the two read bits are masked out and must be clear: a folder with mode 0700 passes,
        // one with 0750 fails on the group's bit.
        QCOMPARE(QFile::permissions(home) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
};

// The test itself needs no windows, but programPath needs the application object this macro
// creates.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
