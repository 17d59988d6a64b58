#include "support/pg_server.h"

#include "shop_server/upload_failure.h"
#include "shop_server/window_server.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

using namespace lbtest;

// The windows' server calls wait with the event loop running; what the program does
// meanwhile never cuts a call short under the caller.
class WindowServerTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    // The program quitting during a call ends every event loop, the call's own among them:
    // the call still finishes (here at its deadline) before it returns, and says it failed.
    void aCallOutlastsTheProgramQuitting()
    {
        lb::WindowServer server(server_.createShopDatabase(), quickUploadTimings());
        QVERIFY(server.reachable());
        server_.pause();
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        bool failed = false;
        try {
            server.run(QStringLiteral("SELECT 1"));
        } catch (const lb::UploadFailure &) {
            failed = true;
        }
        server_.resume();
        QVERIFY(failed);
        QCOMPARE(server.run(QStringLiteral("SELECT 2")).value(0).value(0).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(WindowServerTest)
#include "tst_window_server.moc"
