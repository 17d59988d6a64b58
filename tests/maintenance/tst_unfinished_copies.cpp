#include "app/single_program.h"
#include "maintenance/store_backup.h"
#include "maintenance/store_restore.h"
#include "store/store.h"
#include "store/store_lock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lb;
using lbtest::TempStore;

namespace {

// Runs `work` in a child process that ends abruptly when `work` calls die(): no clean-up
// of any kind runs, as when the program is killed.
void runUntilKilled(const std::function<void()> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(1); // the work was meant to die midway
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

[[noreturn]] void die()
{
    _exit(0);
}

QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A store of some size, closed so that the copies below read the file itself.
struct ClosedStore {
    TempStore home;
    QTemporaryDir chosen; // where the user keeps backups

    ClosedStore()
    {
        for (int i = 0; i < 300; ++i)
            TempStore::addProduct(QStringLiteral("69%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
                                  QStringLiteral("1.50"));
        Store::close();
    }
    QString store() const { return home.storePath(); }
    QString file(const QString &name) const { return chosen.filePath(name); }
    // The files beside the store, but the store's own journal files: a program killed
    // while reading it leaves them for the next connection to recover.
    QStringList filesBesideStore() const
    {
        QStringList files = QDir(QFileInfo(store()).absolutePath()).entryList(QDir::Files, QDir::Name);
        const QString name = QFileInfo(store()).fileName();
        files.removeAll(name + QStringLiteral("-wal"));
        files.removeAll(name + QStringLiteral("-shm"));
        return files;
    }
    QStringList chosenFiles() const { return QDir(chosen.path()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class UnfinishedCopiesTest : public QObject {
    Q_OBJECT

private slots:
    // A killed backup leaves a partial copy as big as the store; the next backup or the
    // next start removes it, and nothing else.
    void aKilledBackupsPartialCopyIsRemoved_data()
    {
        QTest::addColumn<bool>("byNextStart");
        QTest::newRow("next backup") << false;
        QTest::newRow("next start") << true;
    }
    void aKilledBackupsPartialCopyIsRemoved()
    {
        QFETCH(bool, byNextStart);
        ClosedStore s;
        const QStringList besideStore = s.filesBesideStore();
        const QByteArray store = fingerprint(s.store());
        // A file of the user's that merely looks like a partial copy.
        QFile own(s.file(QStringLiteral("notes.partial")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
        own.close();

        runUntilKilled([&] {
            backupStore(
                s.store(), s.file(QStringLiteral("first")), [](qint64, qint64) { die(); }, 1);
        });
        QCOMPARE(s.chosenFiles(), (QStringList{"first.partial", "first.partial-journal", "notes.partial"}));

        if (byNextStart) {
            lbtest::ScriptedDialogs dialogs;
            QVERIFY(claimStore());
            StoreLock::release();
            QVERIFY(dialogs.shown.isEmpty());
        } else {
            QCOMPARE(backupStore(s.store(), s.file(QStringLiteral("second")), {}), QString());
            QVERIFY(!storeFileProblem(s.file(QStringLiteral("second"))));
        }
        QCOMPARE(s.chosenFiles(), (byNextStart ? QStringList{"notes.partial"} : QStringList{"notes.partial", "second"}));
        QCOMPARE(fingerprint(own.fileName()), QCryptographicHash::hash("mine", QCryptographicHash::Sha256));
        QCOMPARE(s.filesBesideStore(), besideStore);
        QCOMPARE(fingerprint(s.store()), store);
    }

    // The same name chosen again: its earlier partial copy is simply written anew.
    void aBackupToTheNameOfTheKilledOneWorks()
    {
        ClosedStore s;
        runUntilKilled([&] {
            backupStore(
                s.store(), s.file(QStringLiteral("back")), [](qint64, qint64) { die(); }, 1);
        });
        QCOMPARE(backupStore(s.store(), s.file(QStringLiteral("back")), {}), QString());
        QVERIFY(!storeFileProblem(s.file(QStringLiteral("back"))));
        QCOMPARE(s.chosenFiles(), QStringList{"back"});
    }

    // A restore killed while its staged copy was being checked leaves that copy and its
    // journal files beside the store; the next start removes them and keeps the store,
    // the safety copy of an earlier restore and the chosen backup.
    void aKilledRestoresLeftoversAreRemovedAtStart()
    {
        ClosedStore s;
        const QString backup = s.file(QStringLiteral("back"));
        QCOMPARE(backupStore(s.store(), backup, {}), QString());
        QFile safety(replacedStorePath(s.store()));
        QVERIFY(safety.open(QIODevice::WriteOnly));
        safety.write("an earlier store");
        safety.close();
        const QStringList besideStore = s.filesBesideStore();
        const QByteArray store = fingerprint(s.store());
        const QByteArray chosen = fingerprint(backup);

        const QString staged = stagedRestorePath(s.store());
        runUntilKilled([&] {
            if (!stageRestore(backup, s.store(), {}).isEmpty())
                return;
            sqlite3 *check = nullptr;
            sqlite3_open(QFile::encodeName(staged).constData(), &check);
            sqlite3_exec(check, "PRAGMA journal_mode=WAL; SELECT count(*) FROM spxx", nullptr, nullptr, nullptr);
            die(); // with the staged copy open
        });
        for (const char *suffix : {"", "-wal", "-shm"})
            QVERIFY2(QFileInfo::exists(staged + QLatin1String(suffix)), suffix);

        lbtest::ScriptedDialogs dialogs;
        QVERIFY(claimStore());
        StoreLock::release();
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(s.filesBesideStore(), besideStore);
        QCOMPARE(fingerprint(s.store()), store);
        QCOMPARE(fingerprint(backup), chosen);
        QCOMPARE(fingerprint(safety.fileName()), QCryptographicHash::hash("an earlier store", QCryptographicHash::Sha256));
    }
};

QTEST_GUILESS_MAIN(UnfinishedCopiesTest)
#include "tst_unfinished_copies.moc"
