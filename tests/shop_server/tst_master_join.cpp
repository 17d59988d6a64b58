/*
 * Checks how a till takes on the shop server's data, using a real PostgreSQL server and temporary
 * local stores. Some tests go through lb::joinShopAtStart, which may show dialogs, others through
 * joinTill, which returns the outcome. The result is then read back with shopRows for the server
 * and tillRows for a store file. Since init makes a shop database and a store before each test, a
 * test fills the sides it needs, joins and compares.
 */
#include "master_tills.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "app/program_windows.h"
#include "app/shop_joining.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/shop_join.h"

#include <future>

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;
// Compared word for word with the box shown, so a change of the program's text must be made here
// too.
const QString kQuestion = QStringLiteral("确认加入商店服务器？本机商品资料将以服务器为准");
const QString kProductIds = QStringLiteral("SELECT id FROM spxx ORDER BY id");

} // namespace

// A till joining the shop at start: asked only when its own data would go, the server's
// data loaded in place of the local, an empty server seeded by the first till.
class MasterJoinTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    std::unique_ptr<TempStore> store_;

    void seedServer()
    {
        // The lb_shop row is what makes the server count as holding a shop:
        // seedingBringsDownWhatTheServerHeld puts a product there without it and still expects
        // Seeded.
        server_.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (9)"));
        server_.shopExec(
            QStringLiteral("INSERT INTO spxx (id, spmc, kc) VALUES ('S1', '服务器商品', 7), ('S2', '服务器商品', 8)"));
        server_.shopExec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (1, '店长', '管理员', '')"));
        server_.shopExec(QStringLiteral("INSERT INTO prt (bt1, zk, jf, dayinji) VALUES ('本店', 1, 1, '无')"));
    }
    QList<QStringList> localProducts() { return tillRows(store_->storePath(), kProductIds); }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void init()
    {
        server_.restart();
        settings_ = server_.createShopDatabase();
        // The store has to exist before the tests call TempStore's static functions, which are
        // given no path.
        store_ = std::make_unique<TempStore>();
        setOutboxOrigin();
    }

    void cleanup() { store_.reset(); }

    void atStart_data()
    {
        QTest::addColumn<bool>("serverHasTheShop");
        QTest::addColumn<QString>("localData");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QList<QStringList>>("products");
        const QList<QStringList> server{{"S1"}, {"S2"}}, local{{"L1"}}, none;
        const QString product = QStringLiteral("product"), labelRule = QStringLiteral("label rule");
        QTest::newRow("the shop's data, local products, No") << true << product << false << true << false << local;
        QTest::newRow("the shop's data, local products, Yes") << true << product << true << true << true << server;
        // On No the till keeps what it had. The last column holds products only, so the rows with
        // just label rules or a promotion expect none, although that local data is what brings up
        // the question.
        QTest::newRow("the shop's data, local label rules only, No") << true << labelRule << false << true << false << none;
        QTest::newRow("the shop's data, local promotions only, No")
            << true << QStringLiteral("promotion") << false << true << false << none;
        QTest::newRow("the shop's data, nothing local") << true << QString() << false << false << true << server;
        // Here the till's own product goes up instead, without a question, and both sides end with
        // L1.
        QTest::newRow("an empty server: seeded") << false << product << false << false << true << local;
    }

    void atStart()
    {
        QFETCH(bool, serverHasTheShop);
        QFETCH(QString, localData);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, joined);
        QFETCH(QList<QStringList>, products);
        if (serverHasTheShop)
            seedServer();
        if (localData == QLatin1String("product"))
            TempStore::addProduct(QStringLiteral("L1"), QStringLiteral("本机商品"), QStringLiteral("2"));
        if (localData == QLatin1String("label rule"))
            TempStore::exec(QStringLiteral("INSERT INTO label_rule VALUES (1, '23', 13, 3, 5, 8, 5, 'weight', 3, 1)"));
        if (localData == QLatin1String("promotion"))
            TempStore::exec(QStringLiteral("INSERT INTO promotion (name, kind, first_day, last_day, coverage)"
                                           " VALUES ('本机促销', 'special', '2027-01-01', '2027-01-07', 'all')"));
        ScriptedDialogs boxes;
        boxes.answers.enqueue(answer);
        lb::joinShopAtStart(settings_, store_->storePath());
        QCOMPARE(boxes.shown, asked ? QStringList{kQuestion} : QStringList());
        QCOMPARE(lb::joinedShopChange().has_value(), joined);
        QCOMPARE(localProducts(), products);
        const QList<QStringList> shop{{"S1"}, {"S2"}};
        // A server that had the shop keeps S1 and S2 whatever the answer; one that was empty ends
        // with the till's own products.
        QCOMPARE(server_.shopRows(kProductIds), serverHasTheShop ? shop : products);
        // The counts come as two rows, one operator and one settings row, as seedServer put them
        // in. A till that seeds an empty server must show the same counts for its own.
        if (joined) // the operators and settings are the shop's too
            QCOMPARE(tillRows(store_->storePath(),
                              QStringLiteral("SELECT count(*) FROM czy UNION ALL SELECT count(*) FROM prt")),
                     (QList<QStringList>{{"1"}, {"1"}}));
    }

    void theLoadReportsItsProgress()
    {
        seedServer();
        // With the two products, the operator and the settings row from seedServer this makes
        // 25004 rows to load, and counted twice they give a total of 50008.
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id) SELECT 'P' || n FROM generate_series(1, 25000) n"));
        QList<qint64> done;
        qint64 total = 0;
        joinTill(settings_, store_->storePath(), true, [&](const QString &step, qint64 rows, qint64 all) {
            // A QCOMPARE that fails in here leaves the lambda, not the test, so the checks below
            // still run.
            QCOMPARE(step, QStringLiteral("正在从商店服务器下载商品资料…"));
            done << rows;
            total = all;
        });
        // Each row counts when it has come and when it is written.
        QCOMPARE(total, 2 * 25004);
        QVERIFY2(done.size() > 3, qPrintable(QString::number(done.size())));
        QCOMPARE(done.last(), total);
        QVERIFY(std::is_sorted(done.begin(), done.end()));
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT count(*) FROM spxx")),
                 (QList<QStringList>{{"25002"}}));
    }

    // The seeding till's unsent sale goes up as its entry: the server counts it once.
    void seedingLeavesTheCountedColumnsToTheEntries()
    {
        TempStore::addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("3"));
        // 97 is the stock with the queued sale of 3 already taken off. Seeding has to send 97 + 3
        // = 100, because the entry takes its 3 off when it is uploaded; sending 97 would leave the
        // server at 94.
        TempStore::exec(QStringLiteral("UPDATE spxx SET kc = 97"));
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "3", "9"}}));
        QCOMPARE(joinTill(settings_, store_->storePath(), false), lb::JoinOutcome::Seeded);
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT kc::text FROM spxx")), (QList<QStringList>{{"100"}}));
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT kc FROM spxx")), (QList<QStringList>{{"97"}}));

        lb::ShopServerLink link(settings_, store_->storePath(), quickUploadTimings());
        link.start();
        // The link works in the background, so the test waits for the queue to empty before it
        // stops the link and looks at the stock.
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link.stop());
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT kc::text FROM spxx")), (QList<QStringList>{{"97"}}));
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT kc FROM spxx")), (QList<QStringList>{{"97"}}));
    }

    // The server's rows from before the seeding come down; a removal from before it does
    // not take away what the seeding brought back.
    void seedingBringsDownWhatTheServerHeld()
    {
        // Adding and deleting A leaves a removal on the server that is older than the seeding,
        // while X below stays as a row the till does not have.
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc) VALUES ('A', '旧')"));
        server_.shopExec(QStringLiteral("DELETE FROM spxx WHERE id = 'A'"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, kc) VALUES ('X', '别的收银台', -2)"));
        TempStore::addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("3"));
        // A quote, a backslash and a line break in one value show whether the text reaches the
        // server unaltered.
        const QString odd = QStringLiteral("引号\"、反斜杠\\、\n换行");
        TempStore::exec(QStringLiteral(
                            "INSERT INTO ghsxx (ghsmc, lxr, bz) VALUES ('供应商', '张', ?), ('供应商', '李', '')"),
                        {odd});
        QCOMPARE(joinTill(settings_, store_->storePath(), false), lb::JoinOutcome::Seeded);
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT id, spmc, kc FROM spxx ORDER BY id")),
                 (QList<QStringList>{{"A", "甲", "0"}, {"X", "别的收银台", "-2"}}));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT id, spmc FROM spxx ORDER BY id")),
                 (QList<QStringList>{{"A", "甲"}, {"X", "别的收银台"}}));
        // A name given twice here is one supplier there.
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*) FROM ghsxx")), (QList<QStringList>{{"1"}}));
        // Which of the two suppliers wins is left open; the note must be one of theirs, in full.
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*) FROM ghsxx WHERE bz = ? OR bz = ''"), {odd}),
                 (QList<QStringList>{{"1"}}));
        // The till's mark has to equal the highest change number on the server, removals included.
        // With a lower one the next pull would bring rows it already has, and with a higher one it
        // would miss changes.
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT last_change FROM shop_join")),
                 server_.shopRows(QStringLiteral("SELECT max(lb_change) FROM (SELECT lb_change FROM spxx UNION ALL SELECT "
                                                 "lb_change FROM ghsxx UNION ALL SELECT lb_change FROM czy UNION ALL SELECT "
                                                 "lb_change FROM prt UNION ALL SELECT lb_change FROM lb_removed) c")));
    }

    // Two tills seeding at the same moment: one brings its data, the other takes it.
    void twoTillsSeedingAtOnce()
    {
        OtherTill other(QStringLiteral("ffffffffffffffffffffffffffffffff"));
        TempStore::addProduct(QStringLiteral("L1"), QStringLiteral("一号机"), QStringLiteral("2"));
        tillExec(other.path(), QStringLiteral("INSERT INTO spxx (id, spmc) VALUES ('M1', '二号机')"));
        lb::ServerSettings secondTill = settings_;
        secondTill.till = 2;
        // launch::async gives each join its own thread; without it the library may put a join off
        // until get(), and the two would run one after the other.
        auto one = std::async(std::launch::async, [&] { return joinTill(settings_, store_->storePath()); });
        auto two = std::async(std::launch::async, [&] { return joinTill(secondTill, other.path()); });
        const QList<lb::JoinOutcome> outcomes{one.get(), two.get()};
        // Either till may win. If the outcomes are Joined and Seeded, in that order, the server
        // and both stores must hold M1, and L1 is gone.
        QVERIFY(outcomes.contains(lb::JoinOutcome::Seeded));
        QVERIFY(outcomes.contains(lb::JoinOutcome::Joined));
        const QList<QStringList> shop = server_.shopRows(kProductIds);
        const QList<QStringList> first{{"L1"}}, second{{"M1"}};
        QCOMPARE(shop, outcomes.first() == lb::JoinOutcome::Seeded ? first : second);
        QCOMPARE(localProducts(), shop);
        QCOMPARE(tillRows(other.path(), kProductIds), shop);
    }

    void anUnreachableServerIsToldAndTheTillSellsUnjoined()
    {
        TempStore::addProduct(QStringLiteral("L1"), QStringLiteral("本机商品"), QStringLiteral("2"));
        lb::ServerSettings away = settings_;
        away.port = PgServer::freePort();
        ScriptedDialogs boxes;
        lb::joinShopAtStart(away, store_->storePath());
        QCOMPARE(boxes.shown.size(), 1);
        // Just the start of the text is fixed, since the reason for the failure may follow it.
        QVERIFY2(boxes.shown.first().startsWith(
                     QStringLiteral("本机这次没有加入商店服务器，照常收银，下次启动时再试。\n无法连接商店服务器")),
                 qPrintable(boxes.shown.first()));
        QVERIFY(!lb::joinedShopChange());
        QCOMPARE(localProducts(), (QList<QStringList>{{"L1"}}));
    }

    void aJoinedTillIsNotAskedAgain()
    {
        seedServer();
        joinTill(settings_, store_->storePath());
        // Added after the join, L1 shows what a second start does: had the shop's data been loaded
        // in place of the local again, it would be gone.
        TempStore::addProduct(QStringLiteral("L1"), QStringLiteral("本机商品"), QStringLiteral("2"));
        ScriptedDialogs boxes;
        lb::joinShopAtStart(settings_, store_->storePath());
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(localProducts(), (QList<QStringList>{{"L1"}, {"S1"}, {"S2"}}));
    }

    void theStandaloneTillNeitherJoinsNorAsks()
    {
        TempStore::addProduct(QStringLiteral("L1"), QStringLiteral("本机商品"), QStringLiteral("2"));
        // Set up before the windows, so that a box shown while they are being made is recorded.
        ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        QVERIFY(!lb::windowServer());
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!lb::joinedShopChange());
        QCOMPARE(localProducts(), (QList<QStringList>{{"L1"}}));
    }
};

QTEST_MAIN(MasterJoinTest)
#include "tst_master_join.moc"
