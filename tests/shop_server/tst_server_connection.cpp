#include "support/pg_server.h"

#include "shop_server/call_watchdog.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

#include <libpq-fe.h>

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
};

QTEST_GUILESS_MAIN(ServerConnectionTest)
#include "tst_server_connection.moc"
