/*
 * Runs the till program's windows against different server settings and checks what the operator
 * is told, through the serverStatus label and the start-up dialogs. The cases are no settings, an
 * unreachable server, a till number out of range and a refused login. A case that needs settings
 * writes them into its temporary home before it builds ProgramWindows, because the link to the
 * shop server is already checked right after construction. The last test needs no windows and
 * checks the wording of refusals directly.
 */
#include "store/outbox.h"
#include "store/store.h"
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "app/program_windows.h"
#include "shop_server/login_refusal.h"
#include "shop_server/shop_server_link.h"
#include "till/till_window.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QtTest>

using namespace lbtest;

namespace {

// The default port is picked afresh at each call. A test that starts no server there gets an
// address where the connection fails, while the login test passes the port of its running server.
void writeServerSection(const QString &home, int till, int port = PgServer::freePort(),
                        const QString &database = QStringLiteral("shop"), const QString &user = QStringLiteral("till"))
{
    const QString path = QDir(home).filePath(QStringLiteral("install.ini"));
    {
        // The inner block matters: QSettings writes its pending values at the latest when
        // destroyed, so the file exists before its permissions are set and is complete before the
        // program reads it.
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("server/port"), port);
        ini.setValue(QStringLiteral("server/database"), database);
        ini.setValue(QStringLiteral("server/user"), user);
        ini.setValue(QStringLiteral("server/password"), QStringLiteral("secret"));
        ini.setValue(QStringLiteral("server/till"), till);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data supplies rows to its
// namesake. Every test builds its own fixtures as locals, so they are destroyed in reverse order,
// windows before dialogs and home.
class TillStatusTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAServerSectionTheTillIsAsAlways()
    {
        TempStore home;
        ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        QVERIFY(!windows.shopServer);
        // isHidden is the useful question here: the window was never shown, so isVisible would be
        // false even for a label nobody had hidden.
        QVERIFY(windows.till->findChild<QLabel *>(QStringLiteral("serverStatus"))->isHidden());
        QVERIFY(boxes.shown.isEmpty());
    }

    void theStatusBarTellsTheUnreachableServerAndWhatWaits()
    {
        TempStore home;
        setOutboxOrigin();
        // Queued before the windows exist, so the first count must include entries that were
        // already waiting at start.
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "1", "3"}}));
        writeServerSection(home.home(), 1);
        ScriptedDialogs boxes;
        {
            lb::ProgramWindows windows;
            QVERIFY(windows.shopServer);
            // A child widget counts as visible only once its window is shown, so this must come
            // before the isVisible check.
            windows.till->show();
            auto *status = windows.till->findChild<QLabel *>(QStringLiteral("serverStatus"));
            QVERIFY(status->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("服务器：未连接，待上传 2 笔"), 20000);
            // A posting's entry counts at once, not at the uploader's next round.
            {
                lb::Transaction posting(lb::Transaction::Kind::Posting);
                lb::queueServerEntry(QStringLiteral("sale"),
                                     QJsonDocument(saleEntry(QStringLiteral("XS3"), {{"A", "1", "3"}})).toJson());
                posting.commit();
            }
            // The short limit gives this check its force. With the 20 seconds allowed above, a
            // later round could also have raised the count from 2 to 3.
            QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("服务器：未连接，待上传 3 笔"), 300);
            // Closing the program stops the uploader and joins its thread.
            QVERIFY(windows.shopServer->stop());
        }
        // The one box: the store could not join the shop at start.
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown.first().startsWith(QStringLiteral("本机这次没有加入商店服务器")),
                 qPrintable(boxes.shown.first()));
        // Two entries queued at first plus one posted make 3: nothing was sent, and stopping the
        // uploader lost none.
        QCOMPARE(pendingEntries(), 3);
    }

    void aTillNumberOutOfRangeIsToldAndTheTillSellsAlone()
    {
        TempStore home;
        // 100 is the first number above the permitted range of 1 to 99.
        writeServerSection(home.home(), 100);
        ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        // Unlike an unreachable server, a bad till number yields no link object at all.
        QVERIFY(!windows.shopServer);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown.first().contains(QStringLiteral("till（收银台号）必须是 1 到 99 的整数")),
                 qPrintable(boxes.shown.first()));
        // The till still queues its postings for the server, to be sent once the settings are
        // put right, and its status bar says why nothing goes up, with what waits.
        QVERIFY(lb::outboxEnabled());
        windows.till->show();
        auto *status = windows.till->findChild<QLabel *>(QStringLiteral("serverStatus"));
        QVERIFY(status->isVisible());
        QVERIFY2(status->text().startsWith(QStringLiteral("服务器设置有误：安装设置文件 ")), qPrintable(status->text()));
        QVERIFY(status->text().endsWith(QStringLiteral("且同一商店中每台收银机各不相同，待上传 0 笔")));
        {
            lb::Transaction posting(lb::Transaction::Kind::Posting);
            lb::queueServerEntry(QStringLiteral("sale"),
                                 QJsonDocument(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}})).toJson());
            posting.commit();
        }
        // Checked without waiting: no event loop runs between the commit and this line, so the
        // label must go from 0 to 1 during the posting itself.
        QVERIFY(status->text().endsWith(QStringLiteral("，待上传 1 笔")));
    }

    // A login the server refuses is told as such, not as a server that is away.
    void aRefusedLoginIsToldWithItsReason_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("status");
        QTest::newRow("no such user")
            << "lbpos_shop"
            << "nobody"
            << "服务器：登录被拒绝：服务器上没有用户“nobody”，请核对 install.ini 中 [server] 的 user，待上传 0 笔";
        // Logs in as postgres so that the refusal concerns the database, not the user.
        QTest::newRow("no such database")
            << "nowhere"
            << "postgres"
            << "服务器：服务器上没有数据库“nowhere”，请核对 install.ini 中 [server] 的 database，待上传 0 笔";
    }
    void aRefusedLoginIsToldWithItsReason()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, status);
        // Declared first so that it outlives the windows connected to it, and started before its
        // port is written to the settings.
        PgServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        TempStore home;
        setOutboxOrigin();
        writeServerSection(home.home(), 1, server.port(), database, user);
        ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        QVERIFY(windows.shopServer);
        windows.till->show();
        auto *shown = windows.till->findChild<QLabel *>(QStringLiteral("serverStatus"));
        QTRY_COMPARE_WITH_TIMEOUT(shown->text(), status, 20000);
        QVERIFY(windows.shopServer->stop());
    }

    // libpq's words for a wrong password, which the tests' server (trusting every login)
    // cannot produce, and a server that is simply away, which is no refusal.
    void loginRefusalsFromLibpqsWords()
    {
        QCOMPARE(lb::loginRefusal(QStringLiteral("connection to server at \"10.0.0.1\", port 5432 failed: FATAL:  password "
                                                 "authentication failed for user \"till\""),
                                  QStringLiteral("till"), QStringLiteral("shop")),
                 QStringLiteral("登录被拒绝：用户“till”的密码不对，请核对 install.ini 中 [server] 的 password"));
        // Both messages open with the same connection prefix, so only the words after "failed:"
        // tell a refusal from an absent server. An empty result means no refusal.
        QCOMPARE(lb::loginRefusal(QStringLiteral(
                                      "connection to server at \"10.0.0.1\", port 5432 failed: Connection refused"),
                                  QStringLiteral("till"), QStringLiteral("shop")),
                 QString());
    }
};

// Widgets need an application object, which this main creates before the tests run.
QTEST_MAIN(TillStatusTest)
#include "tst_till_status.moc"
