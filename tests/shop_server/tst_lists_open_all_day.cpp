/*
 * Runs one long test of a till working against a shop server while several list windows stay open.
 * The init step fills a temporary store, joins it to a new server database and installs the window
 * server; the test then starts its own link and opens the lists. Batches of sales are interleaved
 * with changes from the server, a local master edit, a backup, a catalogue sync and a stock
 * document, and a dialog shown during a sale fails the test. The counter sold_ ties the batches
 * together: it picks the next product and is the total the server must reach.
 */
#include "master_tills.h"
#include "till_home.h"

#include "support/open_statements.h"
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/sorted_blocks.h"
#include "support/temp_store.h"

#include "catalogue/catalogue_entry.h"
#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "maintenance/store_backup.h"
#include "members/member_list.h"
#include "members/member_window.h"
#include "products/product_list_model.h"
#include "products/product_maintenance_tab.h"
#include "reports/report_tab.h"
#include "reports/reports_window.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "stock/movement_tab.h"
#include "stock/stock_list_tab.h"
#include "stock/stock_posting.h"
#include "stock/stock_window.h"
#include "store/master_write_gate.h"
#include "store/outbox.h"
#include "store/store.h"
#include "suppliers/supplier_window.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

using namespace lbtest;

namespace {

// Products and members must both exceed two list blocks, because scrollPastFirstBlock requires
// rows still unread after the second block.
constexpr int kProducts = 3000;
constexpr int kMembers = 1500;
constexpr int kWaitMs = 30000;
const QString kConnected = QStringLiteral("服务器：已连接");

// Pads to five digits so that text order matches number order: 2 gives P00002, which the test
// expects in list row 1.
QString productId(int i)
{
    return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
}

} // namespace

// A shop's day at a till joined to the shop server, with the back office's lists open
// beside it, scrolled past their first block: sales post and upload, master data comes
// down from another till, a backup, the catalogue sync and a stock document run, and
// the till never meets a locked store.
class ListsOpenAllDayTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    std::unique_ptr<TempStore> store_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    // Sales that showed no dialog, so it can be compared directly with the row count on the
    // server.
    int sold_ = 0;

    // One sale scanned and posted at the till; what the cashier was shown.
    QStringList sell(const QString &product)
    {
        // Earlier messages must go first, or they would be returned as part of this sale and keep
        // it from being counted.
        dialogs_->clear();
        lb::Sale sale;
        sale.reload(true);
        lb::ItemEntry entry(sale, quietItemEntryHost());
        if (entry.enter(product) == lb::ItemEntry::Result::Added) {
            sale.reload(true);
            lb::runAction([&] { lb::postSale(sale, {sale.totalText(), sale.totalText(), "0", "0", "0", "0"}); });
        }
        const QStringList shown = dialogs_->shown;
        if (shown.isEmpty())
            ++sold_;
        return shown;
    }

    // Takes products in turn from sold_: the first batch of 20 sells P00001 to P00020 and the next
    // starts at P00021, going back to P00001 after kProducts sales.
    void sellSeveral(int count)
    {
        for (int i = 0; i < count; ++i)
            QCOMPARE(sell(productId(1 + (sold_ % kProducts))), QStringList());
    }

    int salesOnServer() { return server_.shopRows(QStringLiteral("SELECT count(*) FROM posxsd")).value(0).value(0).toInt(); }

    static void scrollPastFirstBlock(lb::QueryModel *list)
    {
        // Checks both ends: a second block must be there to fetch, and the list must still be
        // incomplete afterwards, so it stays open half read.
        QVERIFY(list->canFetchMore());
        QVERIFY(fetchNextBlock(*list));
        QVERIFY(!list->isComplete());
    }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void init()
    {
        lb::Clock::useSystem();
        settings_ = server_.createShopDatabase();
        store_ = std::make_unique<TempStore>();
        dialogs_ = std::make_unique<ScriptedDialogs>();
        lb::setOutboxEnabled(true);
        setOutboxOrigin();
        lb::session().currentOperator = QStringLiteral("收银员1");
        {
            // The seed rows are committed together, before the summaries are rebuilt and the till
            // joins. Joining must come after them, since the test later updates P00002 and M00002
            // directly on the server.
            lb::Transaction transaction;
            for (int i = 1; i <= kProducts; ++i)
                TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc, lbid) VALUES (?, ?, 2, 1000, 1)"),
                                {productId(i), QStringLiteral("商品%1").arg(i)});
            TempStore::exec(QStringLiteral("INSERT INTO hyjbxx (jbid, jbmc, zkl) VALUES ('1', '金卡', 0.9)"));
            for (int i = 1; i <= kMembers; ++i)
                TempStore::exec(QStringLiteral("INSERT INTO hyxx (id, mc, jb) VALUES (?, ?, '金卡')"),
                                {QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i)});
            TempStore::exec(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES ('供货商甲')"));
            transaction.commit();
        }
        TempStore::rebuildSummaries();
        QCOMPARE(joinTill(settings_, store_->storePath()), lb::JoinOutcome::Seeded);
        lb::setWindowServer(std::make_unique<lb::WindowServer>(settings_, quickUploadTimings()));
        lb::installServerFirstWrites();
    }

    void cleanup()
    {
        // Takes down what init installed before the temporary store goes, which is released last.
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        lb::setOutboxEnabled(false);
        dialogs_.reset();
        store_.reset();
    }

    void theTillSellsOnBesideTheBackOffice()
    {
        lb::UploadTimings timings = quickUploadTimings();
        // Shortens the master poll so that changes made on the server arrive well within kWaitMs.
        timings.masterPollMs = 300;
        lb::ShopServerLink link(settings_, store_->storePath(), timings);
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(link.status()->text(), kConnected, kWaitMs);

        // The back office: 商品管理 and the sales journal, the stock lists, the member list,
        // each scrolled past its first block, and left open.
        lb::ReportsWindow reports;
        reports.show();
        reports.tabs()->setCurrentWidget(reports.products());
        reports.products()->Button3Click();
        scrollPastFirstBlock(reports.products()->products());
        lb::StockWindow stock;
        stock.show();
        QTest::mouseClick(stock.stockList()->findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
        scrollPastFirstBlock(stock.stockList()->list());
        QVERIFY(clickTitle(*stock.stockList()->list(), 2)); // sorted by a new query
        lb::MemberWindow members;
        members.show();
        scrollPastFirstBlock(members.members().model());
        lb::SupplierWindow suppliers;
        suppliers.show();
        // Half-read lists must not leave a statement open on the store's connection, as an open
        // read could hold a lock against the sales that follow.
        QCOMPARE(lbtest::openStatementCount(lb::Store::database()), 0);

        sellSeveral(20);
        reports.journal()->runQuery();
        QTRY_COMPARE_WITH_TIMEOUT(salesOnServer(), sold_, kWaitMs); // uploaded and marked sent
        sellSeveral(5);

        // Changes made at another till come down while the lists stay open; the lists show
        // them, and an edit held in 商品管理 stays.
        lb::ProductListModel *products = reports.products()->products();
        // The held edit is on row 2 (P00003), while the server changes row 1 (P00002), so the
        // refresh must bring in one row and leave the other's unsaved text alone.
        QVERIFY(products->setData(products->index(2, 2), QStringLiteral("改名")));
        server_.shopExec(QStringLiteral("UPDATE spxx SET sj = 7 WHERE id = ?"), {productId(2)});
        server_.shopExec(QStringLiteral("UPDATE hyxx SET mc = '新名' WHERE id = 'M00002'"));
        QTRY_COMPARE_WITH_TIMEOUT(products->index(1, 3).data().toString(), QStringLiteral("7"), kWaitMs);
        QCOMPARE(products->index(2, 2).data().toString(), QStringLiteral("改名"));
        // The refresh keeps the scroll depth: still two blocks, neither cut back to the first nor
        // read to the end.
        QCOMPARE(products->recordCount(), 2 * lb::QueryModel::BlockSize);
        QTRY_COMPARE_WITH_TIMEOUT(members.members().model()->value(1, QStringLiteral("mc")).toString(),
                                  QStringLiteral("新名"), kWaitMs);
        sellSeveral(5);

        // A master edit of this till through 商品管理, written to the server first.
        QVERIFY(products->setData(products->index(0, 3), QStringLiteral("2.5")));
        // The answer is queued before the click because saving asks for confirmation. The click
        // saves both pending edits, the new price of P00001 and the name of P00003 held since
        // before the refresh.
        dialogs_->answers << true;
        reports.products()->Button4Click();
        QCOMPARE(TempStore::number(QStringLiteral("SELECT sj FROM spxx WHERE id = ?"), {productId(1)}),
                 lb::Decimal::parseOrZero(u"2.5"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx WHERE id = ?"), {productId(3)}).toString(),
                 QStringLiteral("改名"));
        // Exactly one dialog is expected, as the last sale cleared the list when it began.
        QCOMPARE(dialogs_->shown, QStringList{QStringLiteral("确认修改数据库?")});
        sellSeveral(5);

        const QString backup = store_->home() + QStringLiteral("/backup.db");
        // An empty string means the backup succeeded; any text fails the comparison.
        QCOMPARE(lb::backupStore(store_->storePath(), backup, {}), QString());
        sellSeveral(5);

        writeCatalogueSetting(store_->home(), server_.connectionText());
        lb::session().catalogueFlag.clear();
        QCOMPARE(lb::synchroniseCatalogue(), QStringLiteral("网络连接：正常"));
        sellSeveral(5);

        // Puts the document's line in place before posting it. Its figures agree: 10 units at 1
        // make 10, the value passed to postStockDocument.
        TempStore::exec(QStringLiteral("INSERT INTO jhsp2 (spid, spmc, lbid, sj, dj, sl, zje, ghs, czy, jhrq)"
                                       " VALUES (?, '商品3', 1, 2, 1, 10, 10, '供货商甲', '收银员1', '')"),
                        {productId(3)});
        dialogs_->clear();
        lb::runAction([] { lb::postStockDocument({QStringLiteral("进货"), QStringLiteral("供货商甲"), "10", "10", ""}); });
        QCOMPARE(dialogs_->shown, QStringList());
        sellSeveral(5);

        // The batches add up to 50 sales (20 and six times 5), all of which must reach the server,
        // including those made during the other work.
        QTRY_COMPARE_WITH_TIMEOUT(salesOnServer(), sold_, kWaitMs);
        QCOMPARE(lbtest::openStatementCount(lb::Store::database()), 0);
        QVERIFY(link.stop());
    }
};

QTEST_MAIN(ListsOpenAllDayTest)
#include "tst_lists_open_all_day.moc"
