// A sale paid by the shop's other methods, posted as the checkout posts it, reaches the
// shop server with its payment rows, once, also when its entry is sent again.
#include "shop_fixture.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "shop_server/shop_server_link.h"
#include "store/outbox.h"
#include "till/sale.h"

#include <QtTest>

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;

// The amount stays text, as the sale carries its other sums. The id and name given here are what
// the test expects back in method and mc.
lb::OtherPayment paid(int id, const QString &name, const QString &amount)
{
    lb::PaymentMethod method;
    method.id = id;
    method.name = name;
    return {method, amount};
}

} // namespace

class SalePaymentsUploadTest : public QObject {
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

    void thePaymentsArriveOnceWithTheSale()
    {
        // Stock of 10 on the server; the sale of 4 has to leave 6.
        shop_.server.shopExec(QStringLiteral("INSERT INTO spxx (id, kc) VALUES ('A', 10)"));
        TempStore::addProduct(QStringLiteral("A"), QStringLiteral("可乐"), QStringLiteral("25"));
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', 'A', '可乐', 1, 25, 1, 25, 4, 100, '收银员1', 0, 1)"));
        lb::Sale sale;
        sale.reload(true);
        sale.renumber();
        // Kept before posting, so that the expected rows use the number the sale carried into it.
        const QString number = sale.number();
        // Four at 25 make 100: 10 in the second field, which arrives as xj, and 60 and 30 by the
        // two other methods. The order of the list is the order expected by line.
        lb::postSale(sale, {"100", "10", "0", "0", "0", "0", {paid(1, "微信", "60"), paid(2, "支付宝", "30")}});
        shop_.sendAll();
        const QString rows = QStringLiteral("SELECT xsid, method::text, mc, amount::text FROM sale_payment ORDER BY line");
        const QList<QStringList> expected{{number, "1", "微信", "60"}, {number, "2", "支付宝", "30"}};
        QCOMPARE(shop_.server.shopRows(rows), expected);
        QCOMPARE(shop_.server.shopRows(QStringLiteral("SELECT sfje::text, xj::text FROM posxsd")),
                 (QList<QStringList>{{"100", "10"}}));
        // Sent again, as after a till killed between the server's commit and the marking.
        TempStore::exec(QStringLiteral("UPDATE outbox SET sent = NULL"));
        // With sent cleared the entry is due again, so the same sale goes up a second time. The
        // payment rows must stay two, not become four.
        shop_.sendAll();
        QCOMPARE(shop_.server.shopRows(rows), expected);
        // 10 - 4 = 6. Had the second sending been applied as well, 2 would be left.
        QCOMPARE(shop_.server.shopRows(QStringLiteral("SELECT kc::text FROM spxx")), (QList<QStringList>{{"6"}}));
    }
};

QTEST_MAIN(SalePaymentsUploadTest)
#include "tst_sale_payments_upload.moc"
