#include "shop_fixture.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "core/clock.h"
#include "core/session.h"
#include "promotions/promotion_store.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/master_write_gate.h"
#include "store/store.h"
#include "till/sale.h"

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;
const QString kConnected = QStringLiteral("服务器：已连接");
const QString kRows = QStringLiteral("SELECT id, name, price, enabled, products FROM promotion ORDER BY id");

lb::Promotion specialPrice(const QString &name, const QString &price)
{
    lb::Promotion p;
    p.name = name;
    p.kind = lb::PromotionKind::SpecialPrice;
    p.period.firstDay = lb::Clock::now().date().addDays(-1);
    p.period.lastDay = lb::Clock::now().date().addDays(1);
    p.products = {QStringLiteral("12"), QStringLiteral("13")};
    p.price = lb::Decimal::fromVariant(price);
    return p;
}

} // namespace

// The shop's promotions are master data: one till's change reaches every till through
// the shop server within seconds, and a till cut off keeps the promotions it had.
class PromotionsSharedTest : public QObject {
    Q_OBJECT

private:
    ShopFixture shop_;

private slots:
    void initTestCase() { QVERIFY2(shop_.start(), qPrintable(shop_.server.error())); }
    void init() { QCOMPARE(shop_.setUpJoined(), lb::JoinOutcome::Joined); }
    void cleanup() { shop_.tearDown(); }

    // Till 1 adds and changes a promotion; till 2 has each change from its pulls; cut off,
    // it keeps the last it had; its own new promotion takes the next id of the shop.
    void aPromotionSavedOnOneTillReachesTheOther()
    {
        OtherTill other(QStringLiteral("ffffffffffffffffffffffffffffffff"));
        QCOMPARE(joinTill(shop_.settings, other.path()), lb::JoinOutcome::Joined);
        auto otherLink = shop_.startLink(other.path(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(otherLink->status()->text(), kConnected, kWaitMs);

        shop_.writeThroughTheServer();
        lb::Promotion apples = specialPrice(QStringLiteral("苹果特价"), QStringLiteral("3.5"));
        apples.id = lb::savePromotion(apples);
        QCOMPARE(apples.id, 1);
        const QList<QStringList> added{{"1", "苹果特价", "3.5", "1", "12,13"}};
        QCOMPARE(shop_.server.shopRows(kRows), added);
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(other.path(), kRows), added, kWaitMs);

        apples.price = lb::Decimal::fromVariant(QStringLiteral("3.2"));
        lb::savePromotion(apples);
        const QList<QStringList> changed{{"1", "苹果特价", "3.2", "1", "12,13"}};
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(other.path(), kRows), changed, kWaitMs);

        // Till 2 offline: till 1 ends the promotion; till 2 still applies what it had.
        QVERIFY(otherLink->stop());
        apples.enabled = false;
        lb::savePromotion(apples);
        QCOMPARE(shop_.server.shopRows(kRows), (QList<QStringList>{{"1", "苹果特价", "3.2", "0", "12,13"}}));
        QCOMPARE(tillRows(other.path(), kRows), changed);

        // Till 2's own program adds one: the shop's next id, and till 1 has it after a pull.
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        lb::Store::close();
        QCOMPARE(lb::Store::open(other.path()), QString());
        const QList<lb::Promotion> kept = lb::readPromotions();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().products, (QSet<QString>{QStringLiteral("12"), QStringLiteral("13")}));
        QVERIFY(kept.first().enabled);
        pullOnce(shop_.settings, other.path());
        lb::setWindowServer(std::make_unique<lb::WindowServer>(
            [this] {
                lb::ServerSettings s = shop_.settings;
                s.till = 2;
                return s;
            }(),
            quickUploadTimings()));
        lb::installServerFirstWrites();
        QCOMPARE(lb::savePromotion(specialPrice(QStringLiteral("梨特价"), QStringLiteral("2"))), 2);
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        lb::Store::close();
        pullOnce(shop_.settings, shop_.store->storePath());
        QCOMPARE(tillRows(shop_.store->storePath(), kRows),
                 (QList<QStringList>{{"1", "苹果特价", "3.2", "0", "12,13"}, {"2", "梨特价", "2", "1", "12,13"}}));
    }

    // A sale under way applies a promotion that came down from its next change of lines.
    void aPromotionComingDownAppliesFromTheNextChange()
    {
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', '12', '苹果', 1, 5, 1, 5, 2, 10, '收银员1', 0, 1)"));
        lb::Sale sale;
        sale.reload(true);
        QVERIFY(!sale.anyPromotion());
        QCOMPARE(sale.totalText(), QStringLiteral("10"));

        auto link = shop_.startLink(shop_.store->storePath(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), kConnected, kWaitMs);
        const QDate today = lb::Clock::now().date();
        shop_.server.shopExec(QStringLiteral("INSERT INTO promotion (id, name, kind, first_day, last_day, coverage, price,"
                                             " products) VALUES (1, '苹果特价', 'special', ?, ?, 'products', 4, '12')"),
                              {today.addDays(-1).toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate)});
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(shop_.store->storePath(), kRows).size(), 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT((sale.reload(true), sale.anyPromotion()), kWaitMs);
        QCOMPARE(sale.totalText(), QStringLiteral("8"));
        QVERIFY(link->stop());
    }
};

QTEST_MAIN(PromotionsSharedTest)
#include "tst_promotions_shared.moc"
