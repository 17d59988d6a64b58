#include "master_tills.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "shop_server/shop_server_link.h"
#include "store/master_data_notice.h"

using namespace lbtest;

namespace {

constexpr int kWaitMs = 120000;
constexpr int kSales = 3000;
const QStringList kProducts{"A", "B", "C", "D", "E"};
// Each product starts with 1000 and sells one a sale, in turn.
const QString kStockLeft = QString::number(1000 - kSales / 5);
const QString kStock = QStringLiteral("SELECT id, kc FROM spxx ORDER BY id");

} // namespace

// A joined till with a long queue after an outage: its pulls wait during the catch-up but
// still come, and whatever happens meanwhile each sale counts once, on the server and in
// the stock the till shows.
class CatchUpTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    std::unique_ptr<TempStore> store_;
    // Every stock the till showed after a pull that was not its own sales' figure.
    QStringList wrongStock_;

    // Two entries a batch: the catch-up lasts long enough for several pulls.
    std::unique_ptr<lb::ShopServerLink> startLink()
    {
        lb::UploadTimings timings = quickUploadTimings();
        timings.batchEntries = 2;
        timings.masterPollMs = 200;
        auto link = std::make_unique<lb::ShopServerLink>(settings_, store_->storePath(), timings);
        link->start();
        return link;
    }

    QList<QStringList> expectedStock() const
    {
        QList<QStringList> stock;
        for (const QString &product : kProducts)
            stock << QStringList{product, kStockLeft};
        return stock;
    }

    // Only this till sells: whichever of its entries the server has counted, the till's
    // stock is always what its own sales left.
    void checkStockAfterEachPull()
    {
        connect(&lb::MasterDataNotice::instance(), &lb::MasterDataNotice::cameDown, this, [this] {
            const QList<QStringList> stock = tillRows(store_->storePath(), kStock);
            if (stock != expectedStock())
                wrongStock_ << QStringLiteral("%1 waiting: %2").arg(pendingEntries()).arg(stock.value(0).join(u' '));
        });
    }

    void checkEachSaleOnce()
    {
        QCOMPARE(wrongStock_, QStringList());
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*), count(DISTINCT id) FROM posxsd")),
                 (QList<QStringList>{{QString::number(kSales), QString::number(kSales)}}));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*) FROM lsxssp")),
                 (QList<QStringList>{{QString::number(kSales)}}));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*) FROM lb_applied")),
                 (QList<QStringList>{{QString::number(kSales)}}));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT id, kc::text FROM spxx ORDER BY id")), expectedStock());
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(store_->storePath(), kStock), expectedStock(), kWaitMs);
    }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void init()
    {
        server_.restart();
        settings_ = server_.createShopDatabase();
        store_ = std::make_unique<TempStore>();
        setOutboxOrigin();
        server_.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (9)"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, kc) SELECT id, '商品', 1000 FROM unnest(?::text[]) id"),
                         {u'{' + kProducts.join(u',') + u'}'});
        QCOMPARE(joinTill(settings_, store_->storePath()), lb::JoinOutcome::Joined);
        // Sold while the server was away: the stock and the entry in one transaction, as
        // the sale posting writes them.
        TempStore::exec(QStringLiteral("BEGIN"));
        for (int sale = 0; sale < kSales; ++sale) {
            const QString product = kProducts.at(sale % kProducts.size());
            TempStore::exec(QStringLiteral("UPDATE spxx SET kc = kc - 1 WHERE id = ?"), {product});
            queueEntry(saleEntry(QStringLiteral("XS%1").arg(sale), {{product, "1", "3.5"}}));
        }
        TempStore::exec(QStringLiteral("COMMIT"));
        wrongStock_.clear();
        checkStockAfterEachPull();
    }

    void cleanup()
    {
        disconnect(&lb::MasterDataNotice::instance(), nullptr, this, nullptr);
        store_.reset();
    }

    void aServerChangeComesDownWhileTheTillCatchesUp()
    {
        auto link = startLink();
        QTRY_VERIFY_WITH_TIMEOUT(pendingEntries() < kSales, kWaitMs);
        server_.shopExec(QStringLiteral("UPDATE spxx SET spmc = '甲二' WHERE id = 'A'"));
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(store_->storePath(), QStringLiteral("SELECT spmc FROM spxx WHERE id = 'A'")),
                                  (QList<QStringList>{{"甲二"}}), kWaitMs);
        QVERIFY2(pendingEntries() > 0, "the change came only after the catch-up");
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        checkEachSaleOnce();
        QVERIFY(link->stop());
    }

    void aServerStoppedInTheMiddleLosesAndDoublesNothing()
    {
        auto link = startLink();
        QTRY_VERIFY_WITH_TIMEOUT(pendingEntries() < kSales * 2 / 3, kWaitMs);
        server_.stop();
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().startsWith(QStringLiteral("服务器：未连接")), kWaitMs);
        QVERIFY(pendingEntries() > 0);
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        checkEachSaleOnce();
        QVERIFY(link->stop());
    }
};

QTEST_MAIN(CatchUpTest)
#include "tst_catch_up.moc"
