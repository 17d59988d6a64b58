/*
 * Runs two helper processes against one PostgreSQL shop database and checks what comes of two
 * saves of one price at the same time. Each helper gets its own home directory, the product and a
 * new price, prints "ready" and then waits for a shared file to appear. Once both are ready the
 * test creates that file, reads what each printed by its exit and compares the outcomes with the
 * price in the database.
 */
#include "support/pg_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lbtest;

// Two tills (processes) save the same product's price at the same moment: exactly one
// change lands, the other till is told, and the server keeps the one that landed.
class LostUpdateTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void twoTillsSavingOneProductAtOnce()
    {
        const lb::ServerSettings settings = server_.createShopDatabase();
        server_.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (9)"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc) VALUES ('6901234567890', '可乐', 25, 10)"));
        server_.shopExec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (1, '管理员', '管理员', '')"));
        server_.shopExec(QStringLiteral("INSERT INTO prt (bt1, zk, jf, dayinji) VALUES ('本店', 1, 1, '无')"));
        QTemporaryDir dir;
        const QString go = dir.filePath(QStringLiteral("go"));
        QList<std::shared_ptr<QProcess>> tills;
        // Both differ from the stored 25 and from each other, so the price left on the server
        // tells which till won.
        const QStringList prices{QStringLiteral("26"), QStringLiteral("28")};
        for (int till = 1; till <= 2; ++till) {
            auto process = std::make_shared<QProcess>();
            // The helper's error output goes to the test's own, which keeps it out of the lines
            // read below.
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QString home = dir.filePath(QStringLiteral("till%1").arg(till));
            QVERIFY(QDir().mkpath(home));
            process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/shop_server_price_edit_helper"),
                           {home, QString::number(till), settings.host, QString::number(settings.port), settings.database,
                            QStringLiteral("6901234567890"), prices.at(till - 1), go});
            QVERIFY(process->waitForStarted());
            tills << process;
        }
        for (const auto &till : tills) {
            // A helper that dies early ends the wait at once and then fails on the missing
            // "ready".
            QTRY_VERIFY_WITH_TIMEOUT(till->canReadLine() || till->state() == QProcess::NotRunning, 30000);
            QCOMPARE(till->readLine().trimmed(), QByteArray("ready"));
        }
        QFile(go).open(QIODevice::WriteOnly); // both save now
        QStringList outcomes;
        for (const auto &till : tills) {
            QVERIFY(till->waitForFinished(30000));
            QCOMPARE(till->exitCode(), 0);
            outcomes << QString::fromUtf8(till->readAll()).trimmed();
        }
        QCOMPARE(outcomes.count(QStringLiteral("saved")), 1);
        const qsizetype savedBy = outcomes.indexOf(QStringLiteral("saved"));
        // With two outcomes, 1 - savedBy is the other till: 0 gives 1 and 1 gives 0. Outcomes and
        // prices are both in till order, so savedBy also finds the winning price.
        const QString told = outcomes.at(1 - savedBy);
        QVERIFY2(told.contains(QStringLiteral("已被其他收银台修改")) || told.contains(QStringLiteral("已被改动")),
                 qPrintable(told));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT sj::text FROM spxx")).value(0).value(0), prices.at(savedBy));
    }
};

QTEST_MAIN(LostUpdateTest)
#include "tst_lost_update.moc"
