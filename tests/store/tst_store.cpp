#include "core/password_hash.h"
#include "store/shop_settings.h"
#include "store/store.h"
#include "support/temp_store.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

class StoreTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesEveryTable()
    {
        TempStore store;
        const QStringList tables = Store::database().tables();
        for (const char *t : {"spxx", "posxssp", "posxsd", "lsxssp", "jbbb", "czy", "prt", "hyxx", "hyjbxx", "jfdf",
                              "czxf", "ghsxx", "jhd", "jhsp", "jhsp2", "spxx2"})
            QVERIFY2(tables.contains(QLatin1String(t)), t);
        QCOMPARE(Store::database().record(QStringLiteral("posxssp")).count(), 13);
        QCOMPARE(Store::database().record(QStringLiteral("posxsd")).count(), 14);
        QCOMPARE(Store::database().record(QStringLiteral("jbbb")).count(), 14);
        QCOMPARE(Store::database().record(QStringLiteral("hyxx")).count(), 14);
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
        QCOMPARE(*s.bt1, QString());
        QSqlQuery q = Store::run(QStringLiteral("SELECT id, mc, zw, mm FROM czy"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("admin"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("管理员"));
        QVERIFY(checkPassword(QStringLiteral("admin"), q.value(3).toString()));
        QVERIFY(!q.next());
    }

    void defaultOperatorComesFromInstallSettings()
    {
        TempStore home(false);
        QFile ini(home.home() + QStringLiteral("/install.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[operator]\nname=boss\npassword=s3cret\n");
        ini.close();
        QVERIFY(Store::open(home.storePath()).isEmpty());
        const QString hash = TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE mc = 'boss'")).toString();
        QVERIFY(checkPassword(QStringLiteral("s3cret"), hash));
    }

    void columnDefaults()
    {
        TempStore store;
        TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES ('1', 'a', 2)"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT jf FROM spxx")).toInt(), 1);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT zk FROM spxx")).toInt(), 1);
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (spid) VALUES ('1')"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT jf FROM posxssp")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx WHERE jf = true AND zk = true")).toInt(), 1);
    }

    void codesAreExactText()
    {
        TempStore store;
        TempStore::addProduct(QStringLiteral("0012"), QStringLiteral("甲"), QStringLiteral("1"));
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("乙"), QStringLiteral("2"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx WHERE id = ?"), {QStringLiteral("0012")}).toString(),
                 QStringLiteral("甲"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx WHERE id = ?"), {QStringLiteral("12")}).toString(),
                 QStringLiteral("乙"));
    }

    void transactionRollsBackWhenNotCommitted()
    {
        TempStore store;
        {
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
            f.write(QByteArray(4096, 'x'));
        } else {
            // A path whose folder is a file cannot be created, even by root.
            QFile blocker(home.home() + QStringLiteral("/blocked"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString target = kind == QLatin1String("garbage") ? path : home.home() + QStringLiteral("/blocked/data/mpdata.db");
        const QString error = Store::open(target);
        QVERIFY(!error.isEmpty());
        QVERIFY(!Store::isOpen());
        // Every later statement reports why the store is not there.
        try {
            Store::run(QStringLiteral("SELECT 1"));
            QFAIL("no error");
        } catch (const ActionError &e) {
            QCOMPARE(e.text(), error);
        }
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
