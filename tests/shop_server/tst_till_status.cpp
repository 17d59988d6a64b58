#include "store/outbox.h"
#include "store/store.h"
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "app/program_windows.h"
#include "shop_server/shop_server_link.h"
#include "till/till_window.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QtTest>

using namespace lbtest;

namespace {

void writeServerSection(const QString &home, int till)
{
    const QString path = QDir(home).filePath(QStringLiteral("install.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("server/port"), PgServer::freePort());
        ini.setValue(QStringLiteral("server/database"), QStringLiteral("shop"));
        ini.setValue(QStringLiteral("server/user"), QStringLiteral("till"));
        ini.setValue(QStringLiteral("server/password"), QStringLiteral("secret"));
        ini.setValue(QStringLiteral("server/till"), till);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

class TillStatusTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAServerSectionTheTillIsAsAlways()
    {
        TempStore home;
        ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        QVERIFY(!windows.shopServer);
        QVERIFY(windows.till->findChild<QLabel *>(QStringLiteral("serverStatus"))->isHidden());
        QVERIFY(boxes.shown.isEmpty());
    }

    void theStatusBarTellsTheUnreachableServerAndWhatWaits()
    {
        TempStore home;
        setOutboxOrigin();
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "1", "3"}}));
        writeServerSection(home.home(), 1);
        ScriptedDialogs boxes;
        {
            lb::ProgramWindows windows;
            QVERIFY(windows.shopServer);
            windows.till->show();
            auto *status = windows.till->findChild<QLabel *>(QStringLiteral("serverStatus"));
            QVERIFY(status->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("服务器：未连接，待上传 2 笔"), 20000);
            // A posting's entry counts at once, not at the uploader's next round.
            {
                lb::Transaction posting(lb::Transaction::Kind::Posting);
                lb::queueServerEntry(QStringLiteral("sale"), QJsonDocument(saleEntry(QStringLiteral("XS3"), {{"A", "1", "3"}})).toJson());
                posting.commit();
            }
            QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("服务器：未连接，待上传 3 笔"), 300);
            // Closing the program stops the uploader and joins its thread.
            QVERIFY(windows.shopServer->stop());
        }
        // The one box: the store could not join the shop at start.
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown.first().startsWith(QStringLiteral("本机这次没有加入商店服务器")), qPrintable(boxes.shown.first()));
        QCOMPARE(pendingEntries(), 3);
    }

    void aTillNumberOutOfRangeIsToldAndTheTillSellsAlone()
    {
        TempStore home;
        writeServerSection(home.home(), 100);
        ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        QVERIFY(!windows.shopServer);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.shown.first().contains(QStringLiteral("till（收银台号）必须是 1 到 99 的整数")),
                 qPrintable(boxes.shown.first()));
        // The till still queues its postings for the server, to be sent once the settings are put right.
        QVERIFY(lb::outboxEnabled());
    }
};

QTEST_MAIN(TillStatusTest)
#include "tst_till_status.moc"
