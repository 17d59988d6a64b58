/*
 * Checks the transfer of products to a label scale's PLU table: which product codes qualify, that
 * a transfer replaces the table as a whole or leaves it as it was, and that the scale program runs
 * after a success but not after a failure. ScaleSoftware lays out the settings, the program script
 * and a SQLite database under a temporary home. A case then adds products and triggers the
 * transfer, through the tab's button handler or directly, and reads back the PLU rows, the
 * recorded dialogs and the note left by the script.
 */
#include "core/install_settings.h"
#include "products/plu_download.h"
#include "products/product_maintenance_tab.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// The label scale's PC software as tests stand it in: a SQLite database with the PLU
// table in RELEASE, and a script as the program that notes the folder it starts in.
struct ScaleSoftware {
    // Must stay the first member: release, database and startedIn take their initial values from
    // it, and members are initialized in declaration order.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    ProductMaintenanceTab tab;
    QString release = home.home() + QStringLiteral("/RELEASE");
    QString database = release + QStringLiteral("/mscale.db");
    QString startedIn = release + QStringLiteral("/started.txt");

    // With install false only install.ini is written, so the settings name a RELEASE folder that
    // does not exist.
    explicit ScaleSoftware(bool install = true)
    {
        QFile ini(home.home() + QStringLiteral("/install.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("install.ini");
        // These paths are relative, while the members above hold absolute ones. The cases work
        // only if the code under test resolves them against the same home folder.
        ini.write("[scale]\ndriver=QSQLITE\ndatabase=RELEASE/mscale.db\nprogram=RELEASE/mscale.sh\n");
        ini.close();
        if (!install)
            return;
        QDir().mkpath(release);
        QFile program(release + QStringLiteral("/mscale.sh"));
        if (!program.open(QIODevice::WriteOnly))
            qFatal("mscale.sh");
        // The script writes to a relative path, so the note lands in RELEASE only when the program
        // is started with that folder as its working directory.
        program.write("#!/bin/sh\npwd > started.txt\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // mkeep has a default of its own. Reading back 'default' shows that the transfer left the
        // column to the table. Opening the missing database file here is also what creates it.
        run(QStringLiteral("CREATE TABLE t_base_merchandise (mplu_no INTEGER, mname1 TEXT, mprice NUMERIC, mcode TEXT,"
                           " madv5 INTEGER, mkeep TEXT DEFAULT 'default')"));
    }
    // Named connections live in a registry of the whole process, so this one would outlast the
    // object if it were not removed.
    ~ScaleSoftware() { QSqlDatabase::removeDatabase(QStringLiteral("standin")); }

    void run(const QString &sql) const
    {
        QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("standin"))
                              ? QSqlDatabase::database(QStringLiteral("standin"))
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("standin"));
        db.setDatabaseName(database);
        if (!db.open() || !QSqlQuery(db).exec(sql))
            qFatal("stand-in: %s", qPrintable(sql));
        db.close();
    }
    // The PLU rows as "mplu_no|mname1|mprice|mcode|madv5|mkeep", by PLU number.
    QStringList plus() const
    {
        QStringList rows;
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("standin"));
        // Uses the connection that run() registered, so it needs a ScaleSoftware built with
        // install true.
        db.open();
        {
            // The inner block destroys the query before the connection is closed, so no open
            // statement is left on it.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT mplu_no, mname1, mprice, mcode, madv5, mkeep FROM t_base_merchandise"
                                  " ORDER BY mplu_no"));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < 6; ++i)
                    values << q.value(i).toString();
                rows << values.join(u'|');
            }
        }
        db.close();
        return rows;
    }
    // Detached: the script gets a moment to run, then tells where it ran.
    bool started(int waitMs = 2000) const
    {
        QFile note(startedIn);
        // Polls every 20 ms and stops early once the note exists. A case that expects no start
        // waits the full time, 15 polls for 300 ms.
        for (int waited = 0; waited < waitMs && !note.exists(); waited += 20)
            QTest::qWait(20);
        // trimmed() drops the newline that pwd prints. Comparing as QDir accepts two spellings of
        // the same folder.
        return note.open(QIODevice::ReadOnly) && QDir(QString::fromUtf8(note.readAll().trimmed())) == QDir(release);
    }
};

} // namespace

class PluDownloadTest : public QObject {
    Q_OBJECT

private slots:
    // A code qualifies with one to four plain digits and a value from 1 to 999. So "0999" passes,
    // "00042" fails on length although its value is 42, and "1000" fails on value.
    void scaleCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("5") << "5" << true;
        QTest::newRow("0042") << "0042" << true;
        QTest::newRow("007") << "007" << true;
        QTest::newRow("999") << "999" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0999") << "0999" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("0000") << "0000" << false;
        QTest::newRow("1000") << "1000" << false;
        QTest::newRow("12345") << "12345" << false;
        QTest::newRow("00042") << "00042" << false;
        QTest::newRow("A12") << "A12" << false;
        QTest::newRow("-5") << "-5" << false;
        QTest::newRow("+5") << "+5" << false;
        QTest::newRow("blank inside") << " 5" << false;
        // A Unicode digit but not an ASCII one, so a check built on QChar::isDigit would wrongly
        // let it through.
        QTest::newRow("full-width digit") << QStringLiteral("５") << false;
        QTest::newRow("empty") << "" << false;
    }

    void scaleCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, downloaded);
        QCOMPARE(isScalePluCode(code), downloaded);
    }

    void downloadsTheScaleProductsAndStartsTheProgram()
    {
        ScaleSoftware scale;
        for (const char *code : {"5", "0042", "999", "1000", "12345", "A12", "0"})
            TempStore::addProduct(QLatin1String(code), QStringLiteral("货%1").arg(QLatin1String(code)),
                                  QStringLiteral("2.5"));
        // Gives one product a price of its own, so the expected rows show that each PLU gets its
        // own product's price.
        TempStore::exec(QStringLiteral("UPDATE spxx SET sj = 12.8 WHERE id = '999'"));
        scale.tab.Button6Click();
        QCOMPARE(scale.dialogs.shown, QStringList());
        // Three of the seven codes qualify. "0042" becomes PLU number 42, while mcode keeps the
        // code as text with its zeros.
        QCOMPARE(scale.plus(),
                 QStringList({QStringLiteral("5|货5|2.5|5|22|default"), QStringLiteral("42|货0042|2.5|0042|22|default"),
                              QStringLiteral("999|货999|12.8|999|22|default")}));
        QVERIFY(scale.started());
    }

    void aSecondDownloadReplacesEveryPlu()
    {
        ScaleSoftware scale;
        // PLU 77 matches no product, so it disappears only if the transfer clears old rows.
        scale.run(QStringLiteral("INSERT INTO t_base_merchandise (mplu_no, mname1, mprice, mcode, madv5)"
                                 " VALUES (77, '旧', 1, '77', 22)"));
        TempStore::addProduct(QStringLiteral("5"), QStringLiteral("苹果"), QStringLiteral("6"));
        TempStore::addProduct(QStringLiteral("6"), QStringLiteral("梨"), QStringLiteral("4"));
        QVERIFY(downloadToScale(readInstallSettings()));
        QCOMPARE(scale.plus().size(), 2);
        // 6000 is above 999, so this product no longer qualifies and its earlier PLU must go.
        TempStore::exec(QStringLiteral("UPDATE spxx SET id = '6000' WHERE id = '6'"));
        QVERIFY(downloadToScale(readInstallSettings()));
        QCOMPARE(scale.plus(), QStringList{QStringLiteral("5|苹果|6|5|22|default")});
    }

    void aRefusedRowKeepsTheOldPlus()
    {
        ScaleSoftware scale;
        scale.run(QStringLiteral("INSERT INTO t_base_merchandise (mplu_no, mname1, mprice, mcode, madv5)"
                                 " VALUES (77, '旧', 1, '77', 22)"));
        // Only the insert of '坏' is refused. Whatever the transfer had already deleted or inserted
        // must be undone for PLU 77 to remain alone.
        scale.run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t_base_merchandise WHEN NEW.mname1 = '坏'"
                                 " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        TempStore::addProduct(QStringLiteral("5"), QStringLiteral("苹果"), QStringLiteral("6"));
        TempStore::addProduct(QStringLiteral("6"), QStringLiteral("坏"), QStringLiteral("4"));
        scale.tab.Button6Click();
        QCOMPARE(scale.dialogs.shown, QStringList{QStringLiteral("请安装大华电子秤上位机软件！")});
        QCOMPARE(scale.plus(), QStringList{QStringLiteral("77|旧|1|77|22|default")});
        QVERIFY(!scale.started(300));
    }

    void missingSoftwareStartsNothing_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("no RELEASE folder") << "folder";
        QTest::newRow("no database") << "database";
        QTest::newRow("no PLU table") << "table";
    }

    void missingSoftwareStartsNothing()
    {
        QFETCH(QString, missing);
        // The folder case skips the installation. The other two build a complete one and then take
        // a piece away, and all three must end in the same message.
        ScaleSoftware scale(missing != QLatin1String("folder"));
        TempStore::addProduct(QStringLiteral("5"), QStringLiteral("苹果"), QStringLiteral("6"));
        if (missing == QLatin1String("database"))
            QVERIFY(QFile::remove(scale.database));
        if (missing == QLatin1String("table"))
            scale.run(QStringLiteral("DROP TABLE t_base_merchandise"));
        scale.tab.Button6Click();
        QCOMPARE(scale.dialogs.shown, QStringList{QStringLiteral("请安装大华电子秤上位机软件！")});
        QVERIFY(!scale.started(300));
        // SQLite creates a missing file when it opens it, so a careless attempt would leave one
        // behind. The table case is exempt because its database file is meant to exist.
        if (missing != QLatin1String("table"))
            QVERIFY(!QFile::exists(scale.database)); // no empty database left in its place
    }

    void defaultsNameTheScaleSoftwareInRelease()
    {
        TempStore home(false);
        const InstallSettings settings = readInstallSettings();
        QCOMPARE(settings.scaleDriver, QStringLiteral("QODBC"));
        QCOMPARE(settings.scaleDatabase, QStringLiteral("RELEASE/mscale.mdb"));
        QCOMPARE(settings.scaleProgram, QStringLiteral("RELEASE/mscale.exe"));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its generated moc code has to be included
// after the class.
QTEST_MAIN(PluDownloadTest)
#include "tst_plu_download.moc"
