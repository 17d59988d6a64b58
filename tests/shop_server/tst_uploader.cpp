/*
 * Runs a ShopServerLink against a live PostgreSQL test server and a temporary till store, and
 * compares what reaches the shop database with what was queued in the local outbox. The upload
 * tests share one path: queue entries, start a link, poll until the pending count and the status
 * text reach the expected values, stop the link, then read the server's tables. The server object
 * is shared by the whole run, while init() makes a new shop database and a new store before each
 * test. The wording of the status line is checked apart from any upload, against a fixed clock.
 */
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "core/clock.h"
#include "core/program_log.h"
#include "core/texts.h"
#include "shop_server/server_tables.h"
#include "shop_server/shop_server_link.h"

#include <QJsonArray>
#include <QtTest>

using namespace lbtest;

namespace {

// Upper limit of each polled wait. The QTRY macros go on as soon as their condition holds, so the
// thirty seconds are spent only by a wait that fails.
constexpr int kWaitMs = 30000;

} // namespace

class UploaderTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    // Overwritten by init() with the settings of the database made for the current test, so a link
    // started later in the test reaches that database.
    lb::ServerSettings settings_;
    // Held by pointer so that init() and cleanup() can replace the store between tests.
    // startLink() dereferences it, so it must be set by then.
    std::unique_ptr<TempStore> store_;

    // Every call makes a new link over the same settings and store path. Calling it again after
    // stop() therefore stands for the till program starting anew on the outbox it left behind.
    std::unique_ptr<lb::ShopServerLink> startLink()
    {
        auto link = std::make_unique<lb::ShopServerLink>(settings_, store_->storePath(), quickUploadTimings());
        link->start();
        return link;
    }
    // The first column of the first row. value() gives an empty string when there is no row, so a
    // missing result fails the comparison instead of reading out of range.
    QString figure(const QString &sql) { return server_.shopRows(sql).value(0).value(0); }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    // Runs before each test function and each data row. The restart comes before
    // createShopDatabase() because a test that failed after stopping the server returned early and
    // left it down. The store has to exist before setOutboxOrigin().
    void init()
    {
        // statusTexts() leaves the clock fixed; this releases it for the test that follows.
        lb::Clock::useSystem();
        server_.restart();
        settings_ = server_.createShopDatabase();
        store_ = std::make_unique<TempStore>();
        setOutboxOrigin();
    }

    // A test's link is a local variable, so it is already destroyed when the store goes here.
    void cleanup() { store_.reset(); }

    void entriesArriveOnceWithTheirRowsAndEffects()
    {
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, kc) VALUES ('A', '甲', 100), ('B', '乙', NULL)"));
        server_.shopExec(QStringLiteral("INSERT INTO hyxx (id, mc) VALUES ('0001', '会员')"));
        // Each inner list is a product, a quantity and an amount. The sale's yfje is expected as
        // the sum of the amounts, 3 + 4.4 = 7.4.
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1.5", "3"}, {"B", "2", "4.4"}}));
        // The last three arguments are the member, the sum added to the member's ye and jf, and
        // the sum taken from zhje, which is also the sale's czk.
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "0.25", "0.5"}}, QStringLiteral("0001"), QStringLiteral("7.5"),
                             QStringLiteral("2.5")));
        // The two kinds of effect side by side: "add" changes a column relative to its value on
        // the server, "set" replaces the value.
        queueEntry(
            QJsonObject{{"kind", "stock"},
                        {"rows",
                         QJsonObject{{"jhd", QJsonArray{QJsonObject{{"id", "JH1"}, {"yfje", "30"}}}},
                                     {"jhsp", QJsonArray{QJsonObject{{"jhid", "JH1"}, {"spid", "A"}, {"sl", "10"}}}}}},
                        {"effects", QJsonArray{QJsonObject{{"table", "spxx"},
                                                           {"key", "A"},
                                                           {"add", QJsonObject{{"kc", "10"}}},
                                                           {"set", QJsonObject{{"cbj", "2.75"}}}}}}});
        queueEntry(QJsonObject{{"kind", "top_up"},
                               {"rows", QJsonObject{{"czxf", QJsonArray{QJsonObject{{"hyid", "0001"}, {"je", "50"}}}}}},
                               {"effects", QJsonArray{QJsonObject{{"table", "hyxx"},
                                                                  {"key", "0001"},
                                                                  {"add", QJsonObject{{"zhje", "50"}}}}}}});
        // A default QJsonValue is JSON null. It has to arrive as SQL NULL, not as an empty text or
        // a zero, which the last comparison of this test checks.
        queueEntry(QJsonObject{{"kind", "handover"},
                               {"rows",
                                QJsonObject{{"jbbb", QJsonArray{QJsonObject{{"czy", "收银员"}, {"jyje", QJsonValue()}}}}}}});

        auto link = startLink();
        // The count and the status are both polled, since the uploader works on its own thread and
        // the status may change a moment after the last entry is marked.
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：已连接"), kWaitMs);
        // Stopped before the tables are read, so nothing is uploaded while they are compared.
        QVERIFY(link->stop());

        QCOMPARE(figure("SELECT count(*) FROM lb_applied"), QStringLiteral("5"));
        // entry is the entry's number in the outbox, here its place in the queue. line numbers the
        // rows of one table within an entry, starting from 1.
        QCOMPARE(server_.shopRows("SELECT id, yfje, czk, hy, entry, line FROM posxsd ORDER BY id"),
                 (QList<QStringList>{{"XS1", "7.4", "0", "", "1", "1"}, {"XS2", "0.5", "2.5", "0001", "2", "1"}}));
        QCOMPARE(server_.shopRows("SELECT xsid, spid, sl, line FROM lsxssp ORDER BY xsid, line"),
                 (QList<QStringList>{{"XS1", "A", "1.5", "1"}, {"XS1", "B", "2", "2"}, {"XS2", "A", "0.25", "1"}}));
        // 100 - 1.5 - 0.25 + 10; a stock that is not set counts from 0.
        QCOMPARE(server_.shopRows("SELECT id, kc::text, cbj::text FROM spxx ORDER BY id"),
                 (QList<QStringList>{{"A", "108.25", "2.75"}, {"B", "-2", "0"}}));
        // zhje gets -2.5 from the sale and 50 from the top-up, which gives 47.5. ye and jf each
        // get 7.5 from the sale.
        QCOMPARE(server_.shopRows("SELECT id, ye::text, zhje::text, jf::text FROM hyxx"),
                 (QList<QStringList>{{"0001", "7.5", "47.5", "7.5"}}));
        QCOMPARE(figure("SELECT count(*) FROM jhsp WHERE jhid = 'JH1' AND line = 1"), QStringLiteral("1"));
        QCOMPARE(figure("SELECT count(*) FROM czxf WHERE entry = 4"), QStringLiteral("1"));
        QCOMPARE(server_.shopRows("SELECT czy, jyje IS NULL FROM jbbb"), (QList<QStringList>{{"收银员", "true"}}));
    }

    // Products and members are the shop's master data: an effect changes a row the server
    // has and never makes one.
    void anEffectChangesOnlyTheRowsTheServerHas()
    {
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, kc) VALUES ('A', 5)"));
        // Product A exists on the server; product B and member 0001 do not. A goes from 5 to 4,
        // and the effects on the other two find no row.
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}, {"B", "2", "4"}}, QStringLiteral("0001"),
                             QStringLiteral("7"), QStringLiteral("1")));
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(server_.shopRows("SELECT id, kc::text FROM spxx"), (QList<QStringList>{{"A", "4"}}));
        QCOMPARE(figure("SELECT count(*) FROM hyxx"), QStringLiteral("0"));
        // Both sale lines are stored, B's too: an effect without a target neither drops the row
        // nor holds up the entry.
        QCOMPARE(figure("SELECT count(*) FROM lsxssp"), QStringLiteral("2"));
    }

    // The till killed between the server's COMMIT and the marking: everything goes again.
    void aResendAppliesNothing()
    {
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id) VALUES ('A')"));
        server_.shopExec(QStringLiteral("INSERT INTO hyxx (id) VALUES ('0001')"));
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "2", "6"}}, QStringLiteral("0001"), QStringLiteral("6"),
                             QStringLiteral("6")));
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // Clearing the marks makes the store look as if nothing had been sent, while the server
        // already holds both entries.
        TempStore::exec(QStringLiteral("UPDATE outbox SET sent = NULL"));

        link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(figure("SELECT count(*) FROM lsxssp"), QStringLiteral("2"));
        // Applied once, the sales take 1 + 2 = 3 from a stock that was not set. A second
        // application would show -6 here, and "-12 12" for the member below.
        QCOMPARE(figure("SELECT kc::text FROM spxx"), QStringLiteral("-3"));
        QCOMPARE(figure("SELECT zhje::text || ' ' || ye::text FROM hyxx"), QStringLiteral("-6 6"));
    }

    // The same entry numbers from another origin (a restored backup, which names the
    // origin it was restored over) are other entries, and so is a sale numbered again
    // from the backup's count of the day.
    void anotherOriginIsAnotherEntry()
    {
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id) VALUES ('A')"));
        queueEntry(QJsonObject{{"kind", "points"}, {"rows", QJsonObject{{"jfdf", QJsonArray{QJsonObject{{"hyid", "1"}}}}}}});
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // The old origin is copied before setOutboxOrigin() puts the new one in place; in the
        // other order the new origin would be recorded as the earlier one.
        TempStore::exec(QStringLiteral("INSERT INTO outbox_origin_before SELECT origin FROM outbox_origin"));
        setOutboxOrigin(QStringLiteral("ffffffffffffffffffffffffffffffff"));
        TempStore::exec(QStringLiteral("UPDATE outbox SET sent = NULL"));
        link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(figure("SELECT count(*) FROM jfdf"), QStringLiteral("2"));
        // The same sale number stands twice, so an id alone does not identify a row of posxsd on
        // the server.
        QCOMPARE(figure("SELECT count(*) FROM posxsd WHERE id = 'XS1'"), QStringLiteral("2"));
        QCOMPARE(figure("SELECT count(*) FROM lsxssp WHERE xsid = 'XS1'"), QStringLiteral("2"));
        // The effect counts once for each origin: 0 - 1 - 1 = -2.
        QCOMPARE(figure("SELECT kc::text FROM spxx WHERE id = 'A'"), QStringLiteral("-2"));
    }

    void entriesWaitForAStoppedServerAndArriveAfterItsRestart()
    {
        // Started before the link, so that the first failed upload is already in the log.
        lb::startProgramLog();
        server_.stop();
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "1", "3"}}));
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：未连接，待上传 2 笔"), kWaitMs);
        // Reporting the outage must leave both entries unsent in the outbox.
        QCOMPARE(pendingEntries(), 2);

        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：已连接"), kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(figure("SELECT count(*) FROM posxsd"), QStringLiteral("2"));
        // The log tells each change of the outage once, however many rounds it lasted (the
        // server refusing, then starting up), and its end.
        lb::stopProgramLog();
        // Read only after the link and the log have both stopped, so no line is added meanwhile.
        QFile log(lb::programLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList told;
        // Keeps each line from its category onward, so that lines are compared by category, level
        // and message and not by what stands before them.
        for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n'))
            if (line.contains(QStringLiteral(" lb.server ")))
                told << line.mid(line.indexOf(QStringLiteral(" lb.server ")));
        QVERIFY2(!told.isEmpty() && told.first().startsWith(QStringLiteral(" lb.server warning 上传失败：")),
                 qPrintable(told.join(u'\n')));
        QCOMPARE(told.last(), QStringLiteral(" lb.server info 已连接商店服务器"));
        // Only neighbours are compared: a message may come again once a different one has been
        // told in between.
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY2(told[i] != told[i - 1], qPrintable(told.join(u'\n')));
    }

    void aHungServerNeitherHangsTheUploaderNorLosesEntries()
    {
        // Waiting for the connection first makes the pause hit a link that is already connected,
        // not one still connecting.
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：已连接"), kWaitMs);
        server_.pause();
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        // Told as soon as a call waits past the short limit, before its deadline ends it.
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().startsWith(QStringLiteral("服务器：无响应")), kWaitMs);
        // Once the deadline has ended the call, the same hang is told as a lost connection, with
        // the number of entries waiting.
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：未连接，待上传 1 笔"), kWaitMs);
        server_.resume();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：已连接"), kWaitMs);

        // Stopping the till while the server hangs ends the thread all the same.
        server_.pause();
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "1", "3"}}));
        // Gives the uploader time to take up XS2, so that stop() is likely to meet a call in
        // progress.
        QTest::qWait(300);
        QVERIFY(link->stop());
        server_.resume();
        link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // Each sale is there once, although sending XS1 and XS2 was first tried against a paused
        // server.
        QCOMPARE(server_.shopRows("SELECT id FROM posxsd ORDER BY id"), (QList<QStringList>{{"XS1"}, {"XS2"}}));
    }

    void aServerWithoutTheKnownSchemaIsRefusedAndTheEntriesKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("status");
        // The expected texts are built from the constant, so they follow a change of the schema
        // version. The "earlier version" row sets 1 and so needs the constant to be above 1.
        const int known = lb::kServerSchemaVersion;
        QTest::newRow("a later version")
            << QStringLiteral("UPDATE lb_schema SET version = %1").arg(known + 1)
            << QStringLiteral("服务器：商店服务器的数据库版本是 %1，本程序只认识版本 %2：请先升级收银程序，"
                              "待上传的记录都保留着，待上传 1 笔")
                   .arg(known + 1)
                   .arg(known);
        QTest::newRow("an earlier version")
            << "UPDATE lb_schema SET version = 1"
            << QStringLiteral("服务器：商店服务器的数据库版本是 1，需要升级到版本 %1：请在服务器上再运行一次 "
                              "shop-server.sh，待上传的记录都保留着，待上传 1 笔")
                   .arg(known);
        // An empty lb_schema counts as version 0 and gets the upgrade text, whereas a missing
        // table has a text of its own.
        QTest::newRow("no version") << "DELETE FROM lb_schema"
                                    << QStringLiteral(
                                           "服务器：商店服务器的数据库版本是 0，需要升级到版本 %1：请在服务器上再运行一次 "
                                           "shop-server.sh，待上传的记录都保留着，待上传 1 笔")
                                           .arg(known);
        QTest::newRow("no schema") << "DROP TABLE lb_schema"
                                   << "服务器：商店服务器的数据库还没有建好：请在服务器上运行 shop-server.sh，"
                                      "待上传的记录都保留着，待上传 1 笔";
    }

    void aServerWithoutTheKnownSchemaIsRefusedAndTheEntriesKept()
    {
        QFETCH(QString, change);
        QFETCH(QString, status);
        // Changed before the link starts, so its first connection already meets the altered
        // schema.
        server_.shopExec(change);
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), status, kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(pendingEntries(), 1);
        QCOMPARE(figure("SELECT count(*) FROM lb_applied"), QStringLiteral("0"));
    }

    void entriesSentOverThirtyDaysAgoArePruned()
    {
        // One entry on each side of the thirty-day limit. The UPDATE touches only rows not yet
        // marked, so each pass dates just the entry it has queued: entry 1 gets 31 days, entry 2
        // gets 29.
        for (int days : {31, 29}) {
            queueEntry(saleEntry(QStringLiteral("XS%1").arg(days), {{"A", "1", "3"}}));
            TempStore::exec(QStringLiteral("UPDATE outbox SET sent = ? WHERE sent IS NULL"),
                            {lb::timeText(QDateTime::currentDateTime().addDays(-days))});
        }
        // Entry 3 stays unsent, so the wait below ends only after the link has really uploaded
        // something.
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "3"}}));
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // The entry ids stay as they were: AUTOINCREMENT never gives one twice.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT id FROM outbox ORDER BY id")),
                 (QStringList{QStringLiteral("id=2"), QStringLiteral("id=3")}));
    }

    void anEntryNamingAColumnTheServerDoesNotHaveIsRefused()
    {
        // Column names cannot be bound as values in SQL, so a key that is itself a statement shows
        // whether names are checked against the table before they are used.
        queueEntry(QJsonObject{{"kind", "sale"},
                               {"rows", QJsonObject{{"posxsd",
                                                     QJsonArray{QJsonObject{{"id", "X"}, {"id; DROP TABLE spxx", "1"}}}}}}});
        auto link = startLink();
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().startsWith(
                                     QStringLiteral("服务器：待上传记录 1 无法上传（posxsd 表没有")),
                                 kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(pendingEntries(), 1);
        // The count can be read only if spxx still exists, so the text in the key was not
        // executed.
        QCOMPARE(figure("SELECT count(*) FROM spxx"), QStringLiteral("0"));
    }

    void statusTexts_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("pending");
        // -1 stands for an outbox with nothing waiting, which statusTexts() turns into an empty
        // time.
        QTest::addColumn<int>("oldestAgeSeconds");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("text");
        const int day = 24 * 3600;
        QTest::newRow("connected") << true << 0 << -1 << QString() << "服务器：已连接";
        QTest::newRow("connected, catching up") << true << 250 << 60 << QString() << "服务器：已连接";
        QTest::newRow("not connected") << false << 3 << 60 << QString() << "服务器：未连接，待上传 3 笔";
        QTest::newRow("nothing waiting") << false << 0 << -1 << QString() << "服务器：未连接，待上传 0 笔";
        // The notice needs more than a day: 86400 seconds do not show it, 86401 in the next row
        // do.
        QTest::newRow("a day exactly") << false << 3 << day << QString() << "服务器：未连接，待上传 3 笔";
        QTest::newRow("over a day") << false << 3 << day + 1 << QString()
                                    << "服务器：未连接，待上传 3 笔（最早一笔已等待超过一天）";
        // A connected till does not show the number waiting, but it does show that the oldest
        // entry is overdue.
        QTest::newRow("over a day, connected")
            << true << 9000 << 2 * day << QString() << "服务器：已连接（最早一笔已等待超过一天）";
        // A refusal text takes the place of the connection state, and the count still follows it.
        QTest::newRow("refused") << false << 2 << 60 << QString("版本不对") << "服务器：版本不对，待上传 2 笔";
    }

    void statusTexts()
    {
        QFETCH(bool, connected);
        QFETCH(int, pending);
        QFETCH(int, oldestAgeSeconds);
        QFETCH(QString, refusal);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
        // With a running clock the row of exactly one day could slip past the limit between
        // building the time and reading it.
        lb::Clock::setFixed(now);
        const QString oldest = oldestAgeSeconds < 0 ? QString() : lb::timeText(now.addSecs(-oldestAgeSeconds));
        QCOMPARE(lb::ServerStatus::textFor(lb::UploadState{connected, pending, oldest, refusal}), text);
    }
};

QTEST_MAIN(UploaderTest)
#include "tst_uploader.moc"
