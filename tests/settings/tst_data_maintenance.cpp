/*
 * Drives the settings window's cleanup, backup and restore on a temporary store, with queued
 * answers in place of dialogs and a shell script in place of the restarted program. Maintenance
 * takes the store's lock and shows the window; fillShop puts in rows whose counts the tests know.
 * A test queues its answers first, because a click runs the operation before it returns, and then
 * checks messages, files and rows. A cleanup or restore that succeeds closes the store and starts
 * the script, so the test waits for the script's marker and reopens the store before reading it.
 */
#include "app/program_restart.h"
#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "maintenance/store_backup.h"
#include "maintenance/store_restore.h"
#include "settings/settings_window.h"
#include "store/config_file.h"
#include "store/store.h"
#include "store/store_lock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Stands in for the program file: records that it was started, with how many arguments,
// and whether the store's lock was free for it.
struct StandInProgram {
    // Declared before path, which is built from it. The script and its marker are deleted along
    // with this folder.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("lbpos"));

    explicit StandInProgram(const QString &lockPath)
    {
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            qFatal("stand-in program");
        // $# is the number of arguments and $0 the script's own path, so the marker lands beside
        // the script. Started without arguments and with the lock file gone, it reads "0 free".
        // The lock path stands in single quotes, so it must not contain one itself.
        script.write("#!/bin/sh\nif [ -e '" + QFile::encodeName(lockPath)
                     + "' ]; then lock=held; else lock=free; fi\necho $# $lock > \"$0.started\"\n");
        script.close();
        // Without the execute permission the script could not be started as a program.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // "arguments lock" once it has run ("0 free"); empty when it never ran.
    QString startedWith(int waitMs = 5000) const
    {
        QFile marker(path + QStringLiteral(".started"));
        // The shell creates the marker before echo writes to it, hence the wait for a size above
        // 0. A test that expects no start sits out the whole wait, so those pass 300 ms.
        if (!QTest::qWaitFor([&] { return marker.exists() && marker.size() > 0; }, waitMs)
            || !marker.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(marker.readAll()).trimmed();
    }
};

// Rows of a table in the store, or of one table in another file.
qlonglong rows(const QString &table)
{
    // A table name can't be bound as a parameter, so it is joined into the text; the callers pass
    // fixed names.
    return TempStore::scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
}

// Runs one query on another store file through a connection of its own.
QStringList queryFile(const QString &path, const QString &sql)
{
    // Collects the first column of each row. Errors come back as values that begin with "error: ",
    // so a comparison fails and shows the reason.
    QStringList values;
    {
        // The inner block ends db and q before removeDatabase, which would otherwise warn that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                values << QStringLiteral("error: ") + q.lastError().text();
            while (q.next())
                values << q.value(0).toString();
        } else {
            values << QStringLiteral("error: ") + db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return values;
}

// Adds a header in posxsd and the given number of lines in lsxssp, each with an amount of 1, so
// the header's amount equals the line count. The padding lengthens the product name: 20 gives 21
// copies of a two-character name, 126 bytes in UTF-8.
void addSale(const QString &number, const QString &time, int lines, int padding = 0)
{
    TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje) VALUES (?, ?, '小王', ?, ?)"),
                    {number, time, lines, lines});
    for (int i = 0; i < lines; ++i)
        TempStore::exec(QStringLiteral("INSERT INTO lsxssp (xsid, spid, spmc, sl, zhje, czy, xsrq)"
                                       " VALUES (?, '6901', ?, 1, 1, '小王', ?)"),
                        {number, QStringLiteral("可乐").repeated(padding + 1), time});
}

// A shop's store: sales on both sides of the period 2014-07-10 .. 2014-07-11 (many lines
// inside it), products with stock, stock documents, shifts, members and the tables the
// cleanup never touches.
void fillShop()
{
    // One transaction for some three thousand inserts; committing each by itself would be slow.
    TempStore::exec(QStringLiteral("BEGIN"));
    // The four named sales sit on the edges of the period: a second before it, its first second,
    // its last, and the second after. With 60 sales of 50 lines between them that makes 64 sales
    // and 3008 lines, of which 2 sales and 4 lines lie outside.
    addSale(QStringLiteral("XS-before"), QStringLiteral("2014-07-09 23:59:59"), 2);
    addSale(QStringLiteral("XS-first"), QStringLiteral("2014-07-10 00:00:00"), 2);
    // Bulk inside the period: 3000 names of 126 bytes are about 378 kB, enough for the file to
    // shrink clearly after a cleanup and to overflow the 64k file system of the "full" case.
    for (int i = 0; i < 60; ++i)
        addSale(QStringLiteral("XS-%1").arg(i), QStringLiteral("2014-07-10 12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                50, 20);
    addSale(QStringLiteral("XS-last"), QStringLiteral("2014-07-11 23:59:59"), 2);
    addSale(QStringLiteral("XS-after"), QStringLiteral("2014-07-12 00:00:00"), 2);
    // Three products with a stock of 5 make the sum of 15 that the cleanup test expects when the
    // stock is kept.
    for (const char *id : {"6901", "6902", "6903"})
        TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc) VALUES (?, '商品', 1, 5)"), {QLatin1String(id)});
    TempStore::exec(QStringLiteral("INSERT INTO jhd (id, jhrq) VALUES ('JH1', '2014-07-10 09:00:00')"));
    TempStore::exec(QStringLiteral("INSERT INTO jhsp (jhid, spid) VALUES ('JH1', '6901')"));
    TempStore::exec(QStringLiteral("INSERT INTO jhsp2 (spid) VALUES ('6902')"));
    // This row is also the single posxssp row that backupWhileASaleIsPosted expects to find in its
    // backup.
    TempStore::exec(QStringLiteral("INSERT INTO posxssp (spid, czy) VALUES ('6903', '小王')"));
    TempStore::exec(QStringLiteral("INSERT INTO jbbb (czy) VALUES ('小王'), ('小李')"));
    TempStore::exec(QStringLiteral("INSERT INTO hyjbxx (jbid, jbmc, zkl) VALUES ('金卡', '金卡', 0.9)"));
    TempStore::exec(QStringLiteral("INSERT INTO hyxx (id, mc, jb) VALUES ('M1', '张三', '金卡')"));
    TempStore::exec(QStringLiteral("INSERT INTO jfdf (hyid) VALUES ('M1')"));
    TempStore::exec(QStringLiteral("INSERT INTO czxf (hyid) VALUES ('M1')"));
    TempStore::exec(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES ('供货商')"));
    TempStore::exec(QStringLiteral("INSERT INTO spxx2 (id) VALUES ('7001')"));
    TempStore::exec(QStringLiteral("COMMIT"));
}

// The store file's size with its journal folded in.
qint64 storeSize(const TempStore &home)
{
    // Recent writes may still sit in the write-ahead log, so an open store is checkpointed first.
    // A closed store is measured as it lies, and a missing log counts as 0.
    if (Store::isOpen())
        TempStore::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return QFileInfo(home.storePath()).size() + QFileInfo(home.storePath() + QStringLiteral("-wal")).size();
}

// Makes the chosen folder refuse a backup: "locked" (immutable: even root cannot add a
// file) or "full" (a tiny file system mounted over it). Undone when it goes.
struct ChosenFolderTrouble {
    QString folder;
    QString kind;

    // Kinds other than "locked" and "full" do nothing, so a test can pass on whatever kind its
    // table gives. Both commands need root rights; if one fails the run aborts, as the test would
    // otherwise not meet the trouble it is about.
    ChosenFolderTrouble(const QString &path, const QString &what) : folder(path), kind(what)
    {
        if (kind == QLatin1String("locked")
            && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
            qFatal("chattr +i");
        if (kind == QLatin1String("full")
            && QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder})
                   != 0)
            qFatal("mount tmpfs");
    }
    // Has to run before the folder is deleted, so the object must be declared after whatever owns
    // that folder.
    ~ChosenFolderTrouble()
    {
        if (kind == QLatin1String("locked"))
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        if (kind == QLatin1String("full"))
            QProcess::execute(QStringLiteral("umount"), {folder});
    }
};

// The settings window of a running program, which holds its store's lock.
struct Maintenance {
    // The order of the members counts: the lock path comes from home, which therefore stands
    // first, and on the way out the window goes before the dialogs and the store.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    StandInProgram program{StoreLock::lockPathFor(home.storePath())};
    SettingsWindow window;

    Maintenance()
    {
        if (!StoreLock::acquire(home.storePath()))
            qFatal("store lock");
        // The suggested backup name is made from this time: DataBack20140724-153005.
        Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30, 5)));
        writeFirstRunConfigDefaults();
        // The path is captured by value, so the callback kept by the window does not refer back to
        // the program member.
        window.setRestart([path = program.path] { restartProgram(path); });
        window.show();
    }
    // The body runs before the members are destroyed, so the lock is released while the store's
    // folder still exists. After a restart that has already released it, this is called all the
    // same.
    ~Maintenance() { StoreLock::release(); }
    template <typename T> T *find(const char *name) const { return window.findChild<T *>(QLatin1String(name)); }
    // A disabled button ignores click(), so a test in which nothing is shown may have met one.
    void click(const char *name) const { find<QPushButton>(name)->click(); }
    // After a restart the store is closed: the test reads it again.
    void reopenStore() const
    {
        // An empty string from Store::open means success; anything else fails the comparison and
        // is printed with it.
        if (!Store::isOpen())
            QCOMPARE(Store::open(home.storePath()), QString());
    }
};

} // namespace

class DataMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test and data row, because Maintenance leaves the clock fixed.
    void cleanup() { Clock::useSystem(); }

    void cleanupOfEachChoice_data()
    {
        QTest::addColumn<bool>("products");
        QTest::addColumn<bool>("shifts");
        QTest::addColumn<bool>("members");
        QTest::addColumn<bool>("zeroStock");
        // Counts through the 16 combinations of the four boxes, one bit each: 5 is products and
        // members. The row's name lists the ticked boxes, with "-" for the others.
        for (int boxes = 0; boxes < 16; ++boxes) {
            const bool products = boxes & 1, shifts = boxes & 2, members = boxes & 4, zeroStock = boxes & 8;
            QStringList name;
            name << (products ? "商品信息" : "-") << (shifts ? "交班信息" : "-") << (members ? "会员信息" : "-")
                 << (zeroStock ? "库存清零" : "-");
            QTest::newRow(qPrintable(name.join(u' '))) << products << shifts << members << zeroStock;
        }
    }
    void cleanupOfEachChoice()
    {
        QFETCH(bool, products);
        QFETCH(bool, shifts);
        QFETCH(bool, members);
        QFETCH(bool, zeroStock);
        Maintenance m;
        fillShop();
        const qint64 sizeBefore = storeSize(m.home);
        // The period takes in both of its days, from 00:00:00 of the first to 23:59:59 of the
        // last.
        m.find<QDateEdit>("fromDate")->setDate(QDate(2014, 7, 10));
        m.find<QDateEdit>("toDate")->setDate(QDate(2014, 7, 11));
        m.find<QCheckBox>("cleanProducts")->setChecked(products);
        m.find<QCheckBox>("cleanShifts")->setChecked(shifts);
        m.find<QCheckBox>("cleanMembers")->setChecked(members);
        m.find<QCheckBox>("zeroStock")->setChecked(zeroStock);
        // One yes for the confirmation; the success message after it takes no answer.
        m.dialogs.answers.enqueue(true);
        m.click("cleanUp");

        QCOMPARE(m.dialogs.shown,
                 (QStringList{QStringLiteral("确认清除吗?"), QStringLiteral("清除数据成功，软件自动重启！")}));
        // The new program must be started without arguments and find the lock released.
        QCOMPARE(m.program.startedWith(), QStringLiteral("0 free"));
        QVERIFY(!Store::isOpen());
        // Compacted: the deleted rows gave their space back.
        const qint64 sizeAfter = storeSize(m.home);
        // 3004 of the 3008 lines are gone. Deleting alone would not shrink the file, since SQLite
        // by default keeps freed pages in it until it is vacuumed.
        QVERIFY2(sizeAfter < sizeBefore / 2, qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(sizeAfter)));

        m.reopenStore();
        QCOMPARE(TempStore::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The two sales outside the period remain, "XS-after" sorting before "XS-before"; their 2
        // lines each make the 4 checked next.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT group_concat(id, ' ') FROM (SELECT id FROM posxsd ORDER BY id)"))
                     .toString(),
                 QStringLiteral("XS-after XS-before"));
        QCOMPARE(rows(QStringLiteral("lsxssp")), 4);
        QCOMPARE(rows(QStringLiteral("jbbb")), shifts ? 0 : 2);
        // fillShop puts 3 rows in spxx and 1 in each of the other four tables.
        for (const char *table : {"spxx", "jhd", "jhsp", "jhsp2", "posxssp"})
            QCOMPARE(rows(QLatin1String(table)), products ? 0 : (QLatin1String(table) == QLatin1String("spxx") ? 3 : 1));
        for (const char *table : {"hyxx", "jfdf", "czxf"})
            QCOMPARE(rows(QLatin1String(table)), members ? 0 : 1);
        // With the products gone the sum is NULL and reads as 0 whatever zeroStock did, so the
        // check is limited to runs that keep them.
        if (!products)
            QCOMPARE(TempStore::scalar(QStringLiteral("SELECT sum(kc) FROM spxx")).toInt(), zeroStock ? 0 : 15);
        // Never touched.
        for (const char *table : {"czy", "prt", "hyjbxx", "ghsxx", "spxx2"})
            QCOMPARE(rows(QLatin1String(table)), 1);
    }

    void aProgramThatCannotBeStartedIsNamed()
    {
        Maintenance m;
        // Replaces the callback with one whose program lies in a folder that does not exist. No
        // sales were added here, and the cleanup goes on to the restart all the same.
        m.window.setRestart([path = m.home.home() + QStringLiteral("/missing/lbpos")] { restartProgram(path); });
        m.dialogs.answers.enqueue(true);
        m.click("cleanUp");
        QCOMPARE(m.dialogs.shown.last(),
                 QStringLiteral("软件无法自动重启，请手动启动：") + m.home.home() + QStringLiteral("/missing/lbpos"));
        // The lock file must be gone although nothing was started, or the start by hand that the
        // message asks for would find the store taken.
        QVERIFY(!QFileInfo::exists(StoreLock::lockPathFor(m.home.storePath())));
    }

    void cleanupAnsweredNoDoesNothing()
    {
        Maintenance m;
        fillShop();
        m.find<QDateEdit>("fromDate")->setDate(QDate(2014, 7, 1));
        m.find<QDateEdit>("toDate")->setDate(QDate(2014, 7, 31));
        // No answer is queued, which counts as no. The period spans the whole of July, so a yes
        // would have deleted all 64 sales.
        m.click("cleanUp");
        QCOMPARE(m.dialogs.shown, QStringList{QStringLiteral("确认清除吗?")});
        QCOMPARE(rows(QStringLiteral("posxsd")), 64);
        QCOMPARE(m.program.startedWith(300), QString());
    }

    // A failure part-way leaves every table as it was, and the program running.
    void aFailedCleanupChangesNothing()
    {
        Maintenance m;
        fillShop();
        // The trigger refuses the deletion of the one czxf row. That table is cleared with the
        // members, so cleanMembers has to be ticked for it to fire.
        TempStore::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON czxf BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        m.find<QDateEdit>("fromDate")->setDate(QDate(2014, 7, 1));
        m.find<QDateEdit>("toDate")->setDate(QDate(2014, 7, 31));
        m.find<QCheckBox>("cleanShifts")->setChecked(true);
        m.find<QCheckBox>("cleanMembers")->setChecked(true);
        m.dialogs.answers.enqueue(true);
        m.click("cleanUp");
        // The confirmation comes first, then the failure, which must carry the database's own
        // words.
        QCOMPARE(m.dialogs.shown.size(), 2);
        QVERIFY2(m.dialogs.shown[1].contains(QStringLiteral("injected")), qPrintable(m.dialogs.shown[1]));
        QVERIFY(Store::isOpen());
        // Sales, shifts and members are each cleared by this run, so finding them complete shows
        // that the deletions were undone together.
        QCOMPARE(rows(QStringLiteral("posxsd")), 64);
        QCOMPARE(rows(QStringLiteral("jbbb")), 2);
        QCOMPARE(rows(QStringLiteral("hyxx")), 1);
        QCOMPARE(m.program.startedWith(300), QString());
    }

    void backupUnderTheChosenName()
    {
        Maintenance m;
        fillShop();
        QTemporaryDir target;
        const QString name = target.filePath(QStringLiteral("周末备份"));
        // A file already under the chosen name must give way to the backup; the integrity check
        // and the line count further down would fail on the old text.
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
        old.close();
        m.dialogs.fileNames.enqueue(name);
        m.click("backup");

        QCOMPARE(m.dialogs.defaultNames, QStringList{QStringLiteral("DataBack20140724-153005")});
        // The first entry comes from asking for the file name, the second is the result.
        QCOMPARE(m.dialogs.shown, (QStringList{QStringLiteral("备份"), QStringLiteral("备份成功！")}));
        QVERIFY(!m.find<QProgressBar>("copyProgress")->isVisible());
        // No temporary file may stay beside the backup.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("周末备份")});
        // Neither the group nor others may read the backup, so the mask of the two bits must come
        // out empty.
        QCOMPARE(QFileInfo(name).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(queryFile(name, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        QCOMPARE(queryFile(name, QStringLiteral("SELECT count(*) FROM lsxssp")), QStringList{QStringLiteral("3008")});
        QVERIFY(Store::isOpen());
    }

    void backupFailures_data()
    {
        // ChosenFolderTrouble brings about "locked" and "full"; "missing" and "store" come from
        // the path the test chooses.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("advice");
        QTest::newRow("folder missing") << "missing"
                                        << "所选的文件夹不存在";
        QTest::newRow("the store itself") << "store"
                                          << "不能备份到数据库文件本身";
        QTest::newRow("folder not writable") << "locked"
                                             << "没有权限写入所选位置";
        QTest::newRow("disk full") << "full"
                                   << "磁盘空间不足";
    }
    void backupFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, advice);
        Maintenance m;
        fillShop();
        QTemporaryDir folder;
        // Declared after folder, so the lock or mount is undone before the folder is removed.
        ChosenFolderTrouble trouble(folder.path(), kind);
        const QString name = kind == QLatin1String("store")     ? m.home.storePath()
                             : kind == QLatin1String("missing") ? m.home.home() + QStringLiteral("/no/such/folder/back")
                                                                : folder.filePath(QStringLiteral("back"));
        m.dialogs.fileNames.enqueue(name);
        m.click("backup");
        QCOMPARE(m.dialogs.shown.size(), 2);
        // The message has a fixed first line, and the advice for the particular failure begins the
        // next.
        QVERIFY2(m.dialogs.shown[1].startsWith(QStringLiteral("备份失败，请重试！\n") + advice),
                 qPrintable(m.dialogs.shown[1]));
        // A copy that was broken off must not leave its .partial file behind.
        QVERIFY(!QFileInfo::exists(name + QStringLiteral(".partial")));
        // The source has to come through unharmed, above all in the case where it was itself
        // chosen as the target.
        QCOMPARE(rows(QStringLiteral("lsxssp")), 3008);
        QCOMPARE(TempStore::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // A backup taken while sales are being posted is the store as it stood when the
    // backup began: whole sales only, and a file that passes its integrity check.
    void backupWhileASaleIsPosted()
    {
        Maintenance m;
        fillShop();
        session().currentOperator = QStringLiteral("小王");
        TempStore::addProduct(QStringLiteral("9001"), QStringLiteral("面包"), QStringLiteral("4.50"));

        // A sale half posted on another connection when the backup starts.
        {
            // The local handle ends with this block, while the connection stays registered under
            // its name for the query below.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("poster"));
            other.setDatabaseName(m.home.storePath());
            QVERIFY(other.open());
        }
        QSqlQuery poster(QSqlDatabase::database(QStringLiteral("poster")));
        // IMMEDIATE takes the write lock at once. The line and the stock change stand uncommitted,
        // and without their header in posxsd, when the copy begins.
        QVERIFY(poster.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(poster.exec(
            QStringLiteral("INSERT INTO lsxssp (xsid, spid, xsrq) VALUES ('XS-flight', '9001', '2014-07-24 15:30:00')")));
        QVERIFY(poster.exec(QStringLiteral("UPDATE spxx SET kc = kc - 1 WHERE id = '9001'")));

        QTemporaryDir target;
        const QString name = target.filePath(QStringLiteral("back"));
        QList<qint64> done;
        qint64 total = 0;
        const QString error = backupStore(
            m.home.storePath(), name,
            [&](qint64 d, qint64 t) {
                done << d;
                total = t;
                // The writes happen once, at the third progress report. The check for more than 10
                // reports below shows that this was in the middle of the copy.
                if (done.size() != 3)
                    return;
                // Mid-copy: the other sale lands, and the till posts one of its own.
                QVERIFY(poster.exec(
                    QStringLiteral("INSERT INTO posxsd (id, xsrq) VALUES ('XS-flight', '2014-07-24 15:30:00')")));
                // Has to come before the till's own insert: SQLite lets one connection write at a
                // time, and the poster holds the write lock until this commit.
                QVERIFY(poster.exec(QStringLiteral("COMMIT")));
                TempStore::exec(
                    QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                   " VALUES ('', '9001', '面包', 1, 4.5, 1, 4.5, 2, 9, '小王', 0, 1)"));
                Sale sale;
                sale.reload(true);
                sale.renumber();
                // 2 × 4.5 = 9 is due, 10 is given and 1 goes back.
                postSale(sale, {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("1")});
            },
            4);
        // The query is replaced by an empty one first, since removeDatabase warns while a query
        // still uses the connection.
        poster = QSqlQuery();
        QSqlDatabase::removeDatabase(QStringLiteral("poster"));

        QCOMPARE(error, QString());
        QVERIFY2(done.size() > 10, qPrintable(QString::number(done.size())));
        // A copy that began again when the store changed would report a smaller figure after a
        // larger one.
        QVERIFY(std::is_sorted(done.begin(), done.end()));
        QCOMPARE(done.last(), total);
        // The store has both sales; the backup has neither, and no line without its sale.
        QCOMPARE(rows(QStringLiteral("posxsd")), 66);
        QCOMPARE(queryFile(name, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        QCOMPARE(queryFile(name, QStringLiteral("SELECT count(*) FROM posxsd")), QStringList{QStringLiteral("64")});
        QCOMPARE(queryFile(name, QStringLiteral("SELECT count(*) FROM lsxssp WHERE xsid NOT IN (SELECT id FROM posxsd)")),
                 QStringList{QStringLiteral("0")});
        // The stock is still the 0 from before the poster's kc - 1, although that change was made,
        // uncommitted, before the copy started.
        QCOMPARE(queryFile(name, QStringLiteral("SELECT kc FROM spxx WHERE id = '9001'")), QStringList{QStringLiteral("0")});
        // The one row is fillShop's; the line the till added during the copy is not in the backup.
        QCOMPARE(queryFile(name, QStringLiteral("SELECT count(*) FROM posxssp")), QStringList{QStringLiteral("1")});
    }

    void restoreOfAGoodBackup()
    {
        Maintenance m;
        fillShop();
        QTemporaryDir target;
        const QString backup = target.filePath(QStringLiteral("back"));
        // An empty callback is accepted when nobody follows the progress.
        QCOMPARE(backupStore(m.home.storePath(), backup, {}), QString());
        // The shop goes on after the backup.
        TempStore::exec(QStringLiteral("DELETE FROM spxx WHERE id = '6901'"));
        // With 6901 gone and 9999 added, the product ids tell the replaced store and the backup
        // apart.
        TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc) VALUES ('9999', '新商品')"));

        m.dialogs.fileNames.enqueue(backup);
        m.click("restore");
        QCOMPARE(m.dialogs.shown, (QStringList{QStringLiteral("恢复"), QStringLiteral("成功恢复数据，软件自动重启！")}));
        QCOMPARE(m.program.startedWith(), QStringLiteral("0 free"));
        QVERIFY(!Store::isOpen());
        // No staged copy may be left over once the restore is done.
        QVERIFY(!QFileInfo::exists(stagedRestorePath(m.home.storePath())));
        // The replaced store is kept once beside it.
        QCOMPARE(queryFile(replacedStorePath(m.home.storePath()), QStringLiteral("SELECT group_concat(id, ' ') FROM spxx")),
                 QStringList{QStringLiteral("6902 6903 9999")});

        m.reopenStore();
        QCOMPARE(TempStore::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT group_concat(id, ' ') FROM spxx")).toString(),
                 QStringLiteral("6901 6902 6903"));
        QCOMPARE(rows(QStringLiteral("lsxssp")), 3008);
    }

    void restoreOfABadFileLeavesTheStore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("advice");
        // The reason is looked for with contains, which an empty text satisfies, so rows without
        // one test the advice alone.
        QTest::addColumn<QString>("reason");
        const QString notOurs = QStringLiteral("所选文件不是本系统的数据库备份");
        QTest::newRow("text file") << "text" << notOurs << "file is not a database";
        QTest::newRow("truncated store") << "truncated"
                                         << "所选的备份文件已损坏"
                                         << "";
        QTest::newRow("database of something else") << "foreign" << notOurs << "文件中没有数据表：";
        // SQLite takes a file of 0 bytes as an empty database, so this one is turned down for its
        // missing tables, unlike the text file, which does not count as a database.
        QTest::newRow("empty file") << "empty" << notOurs << "文件中没有数据表：";
        QTest::newRow("the store itself") << "store"
                                          << "不能用数据库文件本身恢复"
                                          << "";
        QTest::newRow("file gone") << "gone"
                                   << "所选文件不存在"
                                   << "";
        QTest::newRow("store folder locked") << "locked"
                                             << "没有权限写入数据库文件夹"
                                             << "";
    }
    void restoreOfABadFileLeavesTheStore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, advice);
        QFETCH(QString, reason);
        Maintenance m;
        fillShop();
        QTemporaryDir target;
        QString chosen = target.filePath(QStringLiteral("chosen"));
        if (kind == QLatin1String("store")) {
            chosen = m.home.storePath();
        } else if (kind == QLatin1String("truncated")) {
            QCOMPARE(backupStore(m.home.storePath(), chosen, {}), QString());
            // The first half of a store keeps its SQLite header, so the file still looks like a
            // database and the damage has to be found further in.
            QFile file(chosen);
            QVERIFY(file.resize(file.size() / 2));
        } else if (kind == QLatin1String("locked")) {
            // The backup itself is good here; the store's own folder refuses the restore.
            QCOMPARE(backupStore(m.home.storePath(), chosen, {}), QString());
        } else if (kind == QLatin1String("gone")) {
            // The name chosen names no file (removed since it was listed).
        } else if (kind == QLatin1String("foreign")) {
            // SQLite creates the missing file when the table is made. CREATE TABLE yields no rows,
            // so an empty list means it worked.
            QStringList created = queryFile(chosen, QStringLiteral("CREATE TABLE notes (text)"));
            QCOMPARE(created, QStringList());
        } else {
            // Opening for writing creates the file, which is all that the "empty" kind needs.
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                file.write(QStringLiteral("这不是数据库。\n").repeated(200).toUtf8());
        }
        const QString before = TempStore::scalar(QStringLiteral("SELECT group_concat(id, ' ') FROM spxx")).toString();
        // Acts for "locked" alone among these kinds. It is made after m, so the store's folder is
        // writable again before m is torn down.
        ChosenFolderTrouble trouble(QFileInfo(m.home.storePath()).absolutePath(), kind);

        m.dialogs.fileNames.enqueue(chosen);
        m.click("restore");
        QCOMPARE(m.dialogs.shown.size(), 2);
        QVERIFY2(m.dialogs.shown[1].startsWith(QStringLiteral("恢复失败，请重试!\n")), qPrintable(m.dialogs.shown[1]));
        // Section 1 of the text split at line breaks is its second line, where the advice stands.
        QVERIFY2(m.dialogs.shown[1].section(u'\n', 1, 1).startsWith(advice), qPrintable(m.dialogs.shown[1]));
        QVERIFY2(m.dialogs.shown[1].contains(reason), qPrintable(m.dialogs.shown[1]));
        // The store as it was, still open; nothing left beside it; no restart.
        QVERIFY(Store::isOpen());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT group_concat(id, ' ') FROM spxx")).toString(), before);
        QCOMPARE(rows(QStringLiteral("lsxssp")), 3008);
        QCOMPARE(TempStore::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(!QFileInfo::exists(stagedRestorePath(m.home.storePath())));
        // A good restore keeps the replaced store beside the new one; after a failed one no such
        // file may appear.
        QVERIFY(!QFileInfo::exists(replacedStorePath(m.home.storePath())));
        QVERIFY(!m.find<QProgressBar>("copyProgress")->isVisible());
        QCOMPARE(m.program.startedWith(300), QString());
    }

    void restoreCancelledDoesNothing()
    {
        Maintenance m;
        // No file names are queued, so neither request gets a file, and the messages hold nothing
        // beyond the two requests.
        m.click("restore");
        m.click("backup");
        QCOMPARE(m.dialogs.shown, (QStringList{QStringLiteral("恢复"), QStringLiteral("备份")}));
        QVERIFY(Store::isOpen());
    }
};

QTEST_MAIN(DataMaintenanceTest)
#include "tst_data_maintenance.moc"
