// A sale that met a promotion, posted as the checkout posts it, reaches the shop server
// with what each line took of the promotion, once, also when its entry is sent again.
#include "shop_fixture.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "promotions/promotion_store.h"
#include "shop_server/shop_server_link.h"
#include "store/outbox.h"
#include "till/sale.h"

#include <QtTest>

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;

int saveMultibuy()
{
    lb::Promotion p;
    p.name = QStringLiteral("饮料三件十元");
    p.kind = lb::PromotionKind::Multibuy;
    p.period.firstDay = lb::Clock::now().date().addDays(-1);
    p.period.lastDay = lb::Clock::now().date().addDays(1);
    p.products = {QStringLiteral("A")};
    p.count = 3;
    p.price = lb::Decimal(10);
    return lb::savePromotion(p);
}

} // namespace

class PromotedLinesUploadTest : public QObject {
    Q_OBJECT

private:
    ShopFixture shop_;

private slots:
    void initTestCase() { QVERIFY2(shop_.start(), qPrintable(shop_.server.error())); }

    void init()
    {
        shop_.setUp();
        lb::setOutboxEnabled(true);
    }

    void cleanup() { shop_.tearDown(); }

    void thePromotedLinesArriveOnceWithTheSale()
    {
        shop_.server.shopExec(QStringLiteral("INSERT INTO spxx (id, kc) VALUES ('A', 10), ('B', 10)"));
        TempStore::addProduct(QStringLiteral("A"), QStringLiteral("可乐"), QStringLiteral("4"));
        TempStore::addProduct(QStringLiteral("B"), QStringLiteral("面包"), QStringLiteral("5"));
        const int promotion = saveMultibuy();
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', 'B', '面包', 1, 5, 1, 5, 1, 5, '收银员1', 0, 1),"
                                       " ('', 'A', '可乐', 1, 4, 1, 4, 7, 28, '收银员1', 0, 1)"));
        lb::Sale sale;
        sale.renumber();
        sale.reload(true);
        QVERIFY(sale.anyPromotion());
        const QString number = sale.number();
        // Two threes at ten and one can at its price: 25, and the bread.
        lb::postSale(sale, {"29", "29", "0", "0", "0", "0", {}});
        shop_.sendAll();
        const QString rows = QStringLiteral("SELECT xsid, sale_line::text, promotion::text, name, sl::text, zhje::text,"
                                            " saving::text FROM promoted_line ORDER BY line");
        const QList<QStringList> expected{{number, "2", QString::number(promotion), "饮料三件十元", "6", "20", "4"}};
        QCOMPARE(shop_.server.shopRows(rows), expected);
        QCOMPARE(shop_.server.shopRows(QStringLiteral("SELECT sum(zhje)::text FROM lsxssp")), (QList<QStringList>{{"29"}}));
        // Sent again, as after a till killed between the server's commit and the marking.
        TempStore::exec(QStringLiteral("UPDATE outbox SET sent = NULL"));
        shop_.sendAll();
        QCOMPARE(shop_.server.shopRows(rows), expected);
        QCOMPARE(shop_.server.shopRows(QStringLiteral("SELECT count(*)::text FROM posxsd")), (QList<QStringList>{{"1"}}));
    }
};

QTEST_MAIN(PromotedLinesUploadTest)
#include "tst_promoted_lines_upload.moc"
