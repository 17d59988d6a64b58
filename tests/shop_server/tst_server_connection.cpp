#include "support/pg_server.h"

#include "shop_server/call_watchdog.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

#include <libpq-fe.h>

#include <thread>

using namespace lbtest;

class ServerConnectionTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;

private slots:
    void initTestCase()
    {
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        settings_ = server_.createShopDatabase();
    }

    // libpq finds the connection gone outside a call (dropping a prepared statement when
    // the server has ended the session); QPSQL then refuses every statement as "database
    // not open" without an error. Such a call is a failure, not a statement that returned
    // no rows, and the next open connects again.
    void aConnectionFoundBrokenBetweenCallsFailsTheNextCall_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("prepared") << QVariantList{1};
        QTest::newRow("plain") << QVariantList();
    }

    void aConnectionFoundBrokenBetweenCallsFailsTheNextCall()
    {
        QFETCH(QVariantList, values);
        lb::CallWatchdog watchdog;
        lb::ServerConnection connection(settings_, quickUploadTimings(), watchdog);
        connection.open();
        const QString backend = connection.run(QStringLiteral("SELECT pg_backend_pid()")).value(0).value(0).toString();
        server_.shopExec(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend.toInt()});
        const QVariant handle = connection.driver()->handle();
        PQclear(PQexec(*static_cast<PGconn *const *>(handle.constData()), "SELECT 1"));

        const QString sql = values.isEmpty() ? QStringLiteral("SELECT 1") : QStringLiteral("SELECT ?::int");
        QVERIFY_THROWS_EXCEPTION(lb::UploadFailure, connection.run(sql, values));
        QVERIFY(!connection.isOpen());
        connection.open();
        QCOMPARE(connection.run(sql, values).value(0).value(0).toInt(), 1);
    }

    // A write made by hand on the server (as in psql) while an upload holds the change lock
    // and then changes the same product: the write's statement waits for the lock before
    // it locks the row, so both go through instead of deadlocking.
    void aHandMadeWriteAndAnUploadChangingOneProductBothGoThrough()
    {
        server_.shopExec(QStringLiteral("DELETE FROM spxx"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc) VALUES ('A', '甲', 1, 10)"));
        lb::CallWatchdog watchdog;
        lb::ServerConnection upload(settings_, lb::UploadTimings(), watchdog);
        upload.open();
        upload.run(QStringLiteral("BEGIN"));
        upload.run(QStringLiteral("SELECT lb_take_change()"));
        QString handMade;
        std::thread byHand([&] {
            lb::CallWatchdog handWatchdog;
            lb::ServerConnection hand(settings_, lb::UploadTimings(), handWatchdog);
            try {
                hand.open();
                hand.run(QStringLiteral("BEGIN"));
                hand.run(QStringLiteral("UPDATE spxx SET sj = 2 WHERE id = 'A'"));
                hand.run(QStringLiteral("COMMIT"));
            } catch (const lb::UploadFailure &failure) {
                handMade = failure.text;
            }
        });
        // Time for the hand-made UPDATE to come and wait.
        QThread::msleep(500);
        QString uploaded;
        try {
            upload.run(QStringLiteral("UPDATE spxx SET kc = kc - 1 WHERE id = 'A'"));
            upload.run(QStringLiteral("COMMIT"));
        } catch (const lb::UploadFailure &failure) {
            uploaded = failure.text;
        }
        byHand.join();
        QCOMPARE(uploaded, QString());
        QCOMPARE(handMade, QString());
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT sj::text, kc::text FROM spxx")), (QList<QStringList>{{"2", "9"}}));
    }
};

QTEST_GUILESS_MAIN(ServerConnectionTest)
#include "tst_server_connection.moc"
