/*
 * Starts the real program as a child process on a temporary store, then claims a store from the
 * test process, to check that the lock keeps two programs off one store. The claim means nothing
 * until the child holds its lock, so startProgram returns once the lock file is there. A living
 * holder makes the claim fail with one message, while a killed holder's leftover file, or a lock
 * on another store, does not. A claim that succeeds is given back with StoreLock::release.
 */
#include "app/single_program.h"
#include "store/store_lock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

class SingleProgramTest : public QObject {
    Q_OBJECT

    // The real program, started on the temporary store and left at its login window.
    static void startProgram(QProcess &program, const TempStore &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LBPOS_HOME"), home.home());
        env.insert(QStringLiteral("LBPOS_CONFIG"), home.configPath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../lbpos"), {});
        QVERIFY(program.waitForStarted());
        // A started process may not have reached its lock yet; without this wait the test's own
        // claim could come first and succeed.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(StoreLock::lockPathFor(home.storePath())); }, 10000));
    }

private slots:
    void aSecondProgramOnTheSameStoreIsTurnedAway()
    {
        TempStore home(false);
        QProcess first;
        startProgram(first, home);
        lbtest::ScriptedDialogs dialogs;
        QVERIFY(!claimStore());
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown[0].contains(QStringLiteral("收银程序已经在使用这个数据库")), qPrintable(dialogs.shown[0]));
        QVERIFY(dialogs.shown[0].contains(home.storePath()));
        // The first one keeps working.
        QTest::qWait(200);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    void aLockLeftByAKilledProgramDoesNotBlock()
    {
        TempStore home(false);
        QProcess killed;
        startProgram(killed, home);
        killed.kill(); // SIGKILL: no chance to remove its lock
        killed.waitForFinished();
        QVERIFY(QFile::exists(StoreLock::lockPathFor(home.storePath())));
        lbtest::ScriptedDialogs dialogs;
        QVERIFY(claimStore());
        QVERIFY(dialogs.shown.isEmpty());
        StoreLock::release();
    }

    void anotherStoreIsNotBlocked()
    {
        TempStore first(false);
        QProcess program;
        startProgram(program, first);
        // claimStore takes no path, so the second store has to be set up before the claim and
        // after the child has started on the first.
        TempStore second(false);
        lbtest::ScriptedDialogs dialogs;
        QVERIFY(claimStore());
        StoreLock::release();
        program.kill();
        program.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(SingleProgramTest)
#include "tst_single_program.moc"
