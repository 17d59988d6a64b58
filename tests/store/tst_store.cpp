/*
 * Opens stores in temporary homes and checks what a first opening creates, how a half-made store
 * is completed, and how failures are worded. A TempStore made with false only provides the home,
 * so a test can put files there before it calls Store::open, which returns an empty text on
 * success and the reason otherwise. The executable also serves as its own child process: given a
 * special argument, main creates the store and sleeps, so that a test can kill it part-way.
 */
#include "core/install_settings.h"
#include "core/password_hash.h"
#include "store/shop_settings.h"
#include "store/store.h"
#include "support/memory_limit.h"
#include "support/temp_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

using namespace lb;
using lbtest::TempStore;

// Every test makes its own TempStore, so none depends on rows that another one left.
class StoreTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesEveryTable()
    {
        TempStore store;
        const QStringList tables = Store::database().tables();
        for (const char *t : {"spxx", "posxssp", "posxsd", "lsxssp", "jbbb", "czy", "prt", "hyxx", "hyjbxx", "jfdf", "czxf",
                              "ghsxx", "jhd", "jhsp", "jhsp2", "spxx2", "shift_record"})
            QVERIFY2(tables.contains(QLatin1String(t)), t);
        // These counts pin the layout: a column added to or removed from one of these four tables
        // has to be matched here.
        QCOMPARE(Store::database().record(QStringLiteral("posxssp")).count(), 13);
        QCOMPARE(Store::database().record(QStringLiteral("posxsd")).count(), 14);
        QCOMPARE(Store::database().record(QStringLiteral("jbbb")).count(), 14);
        QCOMPARE(Store::database().record(QStringLiteral("hyxx")).count(), 14);
        // In WAL mode the newest rows sit in the -wal file until a checkpoint, so it must be as
        // closed to other accounts as the store file itself.
        for (const QString &file : {store.storePath(), store.storePath() + QStringLiteral("-wal")})
            QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
    }

    void firstStartWritesSettingsRowAndDefaultOperator()
    {
        TempStore store;
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM prt")).toInt(), 1);
        const ShopSettings s = readShopSettings();
        QCOMPARE(s.zk->toPlainText(), QStringLiteral("1"));
        QCOMPARE(s.jf->toPlainText(), QStringLiteral("1"));
        // The receipt texts are not set, so the settings window offers its start texts.
        QVERIFY(!s.bt1 && !s.bt2 && !s.foot1 && !s.foot2);
        QSqlQuery q = Store::run(QStringLiteral("SELECT id, mc, zw, mm FROM czy"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("admin"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("管理员"));
        // The column holds a hash, so the password is verified against it instead of compared as
        // text.
        QVERIFY(checkPassword(QStringLiteral("admin"), q.value(3).toString()));
        QVERIFY(!q.next());
    }

    void defaultOperatorComesFromInstallSettings()
    {
        TempStore home(false);
        // The settings have to be on disk before the store is opened, since the operator is
        // written during that first opening.
        QFile ini(home.home() + QStringLiteral("/install.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[operator]\nname=boss\npassword=s3cret\n");
        ini.close();
        QVERIFY(Store::open(home.storePath()).isEmpty());
        const QString hash = TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE mc = 'boss'")).toString();
        QVERIFY(checkPassword(QStringLiteral("s3cret"), hash));
    }

    // A first start cut short leaves an empty file, or one without the tables: the next
    // start makes the store whole, first rows included, instead of a store no one can use.
    void storeWithoutItsTablesIsCompleted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero-length file") << "empty";
        QTest::newRow("database without tables") << "no tables";
    }
    void storeWithoutItsTablesIsCompleted()
    {
        QFETCH(QString, kind);
        TempStore home(false);
        const QString path = home.storePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Opening for writing and closing again leaves a zero-length file, the starting point of
        // both cases.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (kind == QLatin1String("no tables")) {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            // Switching to WAL makes SQLite write its header, so the file becomes a valid database
            // that still has no tables.
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            raw.close();
            // The handle must let go of the connection before removeDatabase, or Qt warns that it
            // is still in use.
            raw = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        }
        QCOMPARE(Store::open(path), QString());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM prt")).toInt(), 1);
        QVERIFY(checkPassword(QStringLiteral("admin"),
                              TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE mc = 'admin'")).toString()));
        // Opening again adds nothing twice.
        Store::close();
        QCOMPARE(Store::open(path), QString());
        // A second opening that inserted the first rows again would make these counts 2.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM prt")).toInt(), 1);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM czy")).toInt(), 1);
    }

    // A killed first start must land whole or not at all: the creating program is killed
    // at random moments and every later start finds a usable store.
    void firstStartKilledAtAnyMomentLeavesAUsableStore()
    {
        // The test starts its own executable again; main recognises the argument and creates the
        // store.
        const QString program = QCoreApplication::applicationFilePath();
        // From a kill at once, perhaps before any file exists, to one after 60 ms, when the
        // creation may be finished; the checks below must hold for each.
        for (int delayMs : {0, 5, 15, 30, 60}) {
            TempStore home(false);
            QProcess child;
            child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
            child.start(program, {QStringLiteral("-createStoreAndWait")});
            QVERIFY(child.waitForStarted());
            QThread::msleep(delayMs);
            child.kill();
            // Waits until the process is gone, so the open below does not compete with it for the
            // file.
            child.waitForFinished();
            QCOMPARE(Store::open(home.storePath()), QString());
            QVERIFY(checkPassword(QStringLiteral("admin"),
                                  TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE mc = 'admin'")).toString()));
            // The password check shows that the first rows are there; this one has SQLite examine
            // the pages themselves.
            QCOMPARE(TempStore::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            Store::close();
        }
    }

    // Without the memory for Argon2id the default operator cannot get a hash: no store is
    // made (an empty hash would let anyone in without a password).
    void firstStartWithoutMemoryForTheHashMakesNoStore()
    {
        if (!lbtest::AddressSpaceLimit::usable())
            QSKIP("address space cap has no meaning under a sanitizer");
        TempStore home(false);
        QString error;
        {
            // The cap ends with the block, so the second open below has memory for the hash.
            lbtest::AddressSpaceLimit limit(16L * 1024 * 1024);
            error = Store::open(home.storePath());
        }
        QVERIFY2(error.contains(QStringLiteral("密码")), qPrintable(error));
        // No file may remain, so that the next open on the same path succeeds as a normal first
        // start.
        QVERIFY(!QFile::exists(home.storePath()));
        QCOMPARE(Store::open(home.storePath()), QString());
        QVERIFY(!TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE id = 1")).toString().isEmpty());
    }

    void storeErrorsSayWhatHappenedFirst()
    {
        TempStore store;
        TempStore::exec(QStringLiteral("CREATE TABLE t (a TEXT NOT NULL)"));
        try {
            Store::run(QStringLiteral("INSERT INTO t (a) VALUES (NULL)"));
            QFAIL("no error");
        } catch (const ActionError &e) {
            // The general message comes first; SQLite's own wording, here its NOT NULL text,
            // follows it.
            QVERIFY2(e.text().startsWith(QStringLiteral("数据库操作失败")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("NOT NULL")), qPrintable(e.text()));
        }
    }

    // A refused row says first why, by the kind of refusal: a code already taken
    // (primary key or unique index) is told apart from the other refusals.
    void refusedRowsSayWhyFirst_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("advice");
        // Operator 1 is the admin made at the first start; 6901 and x are inserted by the test
        // before the refused statement runs.
        QTest::newRow("operator number taken") << "INSERT INTO czy (id, mc) VALUES (1, 'b')"
                                               << "编号已存在";
        QTest::newRow("product code taken") << "INSERT INTO spxx (id, spmc) VALUES ('6901', 'b')"
                                            << "编号已存在";
        QTest::newRow("unique index") << "INSERT INTO t (a, b) VALUES ('x', 'c')"
                                      << "编号已存在";
        QTest::newRow("not null") << "INSERT INTO t (a, b) VALUES (NULL, 'c')"
                                  << "数据库操作失败";
        QTest::newRow("check") << "INSERT INTO t (a, b) VALUES ('y', 'no')"
                               << "数据库操作失败";
    }
    void refusedRowsSayWhyFirst()
    {
        QFETCH(QString, sql);
        QFETCH(QString, advice);
        TempStore store;
        TempStore::exec(QStringLiteral("CREATE TABLE t (a TEXT NOT NULL, b TEXT CHECK (b <> 'no'))"));
        TempStore::exec(QStringLiteral("CREATE UNIQUE INDEX t_a ON t (a)"));
        TempStore::exec(QStringLiteral("INSERT INTO t (a, b) VALUES ('x', 'c')"));
        TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc) VALUES ('6901', 'a')"));
        // A refused insert leaves nothing behind, so the same statement is refused again on the
        // second round.
        for (bool kept : {false, true}) {
            try {
                // Both roads to the store: Qt's statements and the kept ones.
                if (kept)
                    Store::scalar(sql);
                else
                    Store::run(sql);
                QFAIL("no error");
            } catch (const ActionError &e) {
                // The first line and the rest are judged apart: the first has no Latin letters and
                // asks for an action (请, please), while the rest keeps SQLite's text, such as
                // UNIQUE constraint failed.
                const QString first = e.text().section(u'\n', 0, 0);
                QVERIFY2(first.startsWith(advice), qPrintable(e.text()));
                QVERIFY2(!first.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(e.text()));
                QVERIFY2(first.contains(QStringLiteral("请")), "says what to do");
                QVERIFY2(e.text().section(u'\n', 1).contains(QStringLiteral("constraint")), qPrintable(e.text()));
            }
        }
    }

    void columnDefaults()
    {
        TempStore store;
        TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES ('1', 'a', 2)"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT jf FROM spxx")).toInt(), 1);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT zk FROM spxx")).toInt(), 1);
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (spid) VALUES ('1')"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT jf FROM posxssp")).toInt(), 0);
        // SQLite treats true as the integer 1, so a row is counted only if both defaults compare
        // equal to 1.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx WHERE jf = true AND zk = true")).toInt(), 1);
    }

    void codesAreExactText()
    {
        TempStore store;
        // Stored or compared as numbers, 0012 and 12 would both be 12 and name the same product.
        TempStore::addProduct(QStringLiteral("0012"), QStringLiteral("甲"), QStringLiteral("1"));
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("乙"), QStringLiteral("2"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx WHERE id = ?"), {QStringLiteral("0012")})
                     .toString(),
                 QStringLiteral("甲"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx WHERE id = ?"), {QStringLiteral("12")}).toString(),
                 QStringLiteral("乙"));
    }

    void transactionRollsBackWhenNotCommitted()
    {
        TempStore store;
        {
            // Leaving the scope without a commit undoes the insert; the second block differs only
            // in its commit.
            Transaction t;
            TempStore::exec(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES ('a')"));
        }
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM ghsxx")).toInt(), 0);
        {
            Transaction t;
            TempStore::exec(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES ('a')"));
            t.commit();
        }
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM ghsxx")).toInt(), 1);
    }

    void storeThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("folder not writable") << "readonly";
    }
    void storeThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        TempStore home(false);
        const QString path = home.storePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (kind == QLatin1String("garbage")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A block full of x has no SQLite header, so the file is reported as damaged and not
            // completed like an empty one.
            f.write(QByteArray(4096, 'x'));
        } else {
            // A path whose folder is a file cannot be created, even by root.
            QFile blocker(home.home() + QStringLiteral("/blocked"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString target =
            kind == QLatin1String("garbage") ? path : home.home() + QStringLiteral("/blocked/data/mpdata.db");
        const QString error = Store::open(target);
        // The message shows the path in the platform's own form, with backslashes on Windows.
        QVERIFY(error.contains(QDir::toNativeSeparators(target)));
        if (kind == QLatin1String("garbage"))
            QVERIFY2(error.contains(QStringLiteral("已损坏")), qPrintable(error));
        QVERIFY(!Store::isOpen());
        // Every later statement reports why the store is not there.
        try {
            Store::run(QStringLiteral("SELECT 1"));
            QFAIL("no error");
        } catch (const ActionError &e) {
            // The reason of the failed open is kept, and a later statement repeats it word for
            // word.
            QCOMPARE(e.text(), error);
        }
    }
};

// Run as a child with -createStoreAndWait: opens (creates) the store of $LBPOS_HOME and
// waits to be killed, so that a test can cut a first start short.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Checked before Qt Test sees the arguments, because it would refuse an option it does not
    // know.
    if (app.arguments().contains(QStringLiteral("-createStoreAndWait"))) {
        Store::open(lb::storeFilePath());
        // Far longer than any delay the test uses, yet a child that is never killed still ends by
        // itself.
        QThread::sleep(60);
        return 0;
    }
    StoreTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_store.moc"
