// A sale that meets a promotion, settled through the dialog with receipts on: the total,
// the stored lines as charged, the promotion each line took, the receipt's bytes, and a
// return giving back what was paid.
#include "checkout_fixture.h"

#include "checkout/sale_receipt.h"
#include "checkout/sale_returns.h"
#include "core/gbk.h"
#include "promotions/promotion_store.h"
#include "store/config_file.h"
#include "store/shop_settings.h"
#include "support/cups_server.h"

using checkouttest::Checkout;
using lbtest::TempStore;

namespace {

// Three pieces of 6901 for 10, valid on the single day of kNow because the first and last day are
// the same. The returned id is what promoted_line must name later.
int saveMultibuy()
{
    lb::Promotion p;
    p.name = QStringLiteral("饮料三件十元");
    p.kind = lb::PromotionKind::Multibuy;
    p.period.firstDay = checkouttest::kNow.date();
    p.period.lastDay = checkouttest::kNow.date();
    p.products = {QStringLiteral("6901")};
    p.count = 3;
    p.price = lb::Decimal(10);
    return lb::savePromotion(p);
}

} // namespace

// The print server and the sink are members because the queue, added once in initTestCase(), must
// stay reachable for as long as the tests run.
class PromotedSaleTest : public QObject {
    Q_OBJECT

    lbtest::CupsServer cups;
    lbtest::RawPrinterSink printer;

private slots:
    void initTestCase()
    {
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("till"), printer.port()), qPrintable(cups.error()));
    }

    void promotedSaleIsChargedPrintedAndRecorded()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        // This must be the name of the queue from initTestCase(), or the job never reaches the
        // sink.
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        TempStore::exec(QStringLiteral("UPDATE prt SET bt1 = '澜柏超市', bt2 = NULL, foot1 = '谢谢惠顾', foot2 = NULL"));
        const int promotion = saveMultibuy();
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("4"), QStringLiteral("3"));
        Checkout::addLine(QStringLiteral("6902"), QStringLiteral("5"), QStringLiteral("1"));
        QVERIFY(till.open());
        // Three at 4 would be 12; the promotion makes them 10, and the other line adds 5.
        QCOMPARE(till.text("Edit5"), QStringLiteral("15"));

        till.type("Edit1", QStringLiteral("20"));
        // The first Return only works out the change, 20 - 15 = 5; the second one settles and
        // closes the dialog.
        till.press(Qt::Key_Return);
        QCOMPARE(till.text("Edit3"), QStringLiteral("5"));
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());

        const QString number = TempStore::scalar(QStringLiteral("SELECT id FROM posxsd")).toString();
        // dj keeps the shelf price. 10 / 3 is stored as 3.34, and 3 x 3.34 is 10.02, so only zhje
        // holds the exact amount charged.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT spid, dj, zje, sl, zhje FROM lsxssp ORDER BY rowid")),
                 (QStringList{QStringLiteral("spid=6901 dj=4 zje=3.34 sl=3 zhje=10"),
                              QStringLiteral("spid=6902 dj=5 zje=5 sl=1 zhje=5")}));
        // The saving is 12 - 10 = 2. The line without a promotion gets no row here.
        QCOMPARE(TempStore::rows(
                     QStringLiteral("SELECT xsid, sale_line, promotion, name, sl, zhje, saving FROM promoted_line")),
                 QStringList{QStringLiteral("xsid=%1 sale_line=1 promotion=%2 name=饮料三件十元 sl=3 zhje=10 saving=2")
                                 .arg(number)
                                 .arg(promotion)});
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT yfje FROM posxsd")).toString(), QStringLiteral("15"));

        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        // The printed line shows 4 x 3 at rate 1 but an amount of 10; the promotion line below
        // accounts for the missing 2.
        const QByteArray lines = lb::toGbk(QStringLiteral("商品6901\r\n           4    3     1     10\r\n"
                                                          "商品6902\r\n           5    1     1      5\r\n"));
        const QByteArray promotionLine = lb::toGbk(QStringLiteral("促销:饮料三件十元          -2.00\r\n"));
        // In GBK a Chinese character takes two bytes: 17 for the label and name, 10 spaces, 5 for
        // the amount and 2 for the line break.
        QCOMPARE(promotionLine.size(), 34);
        QVERIFY2(job->contains(lines + promotionLine + QByteArray(32, '=')), job->constData());
        const QList<lb::SaleReceiptLine> printed{{QStringLiteral("商品6901"), 4, 3, 1, 10},
                                                 {QStringLiteral("商品6902"), 5, 1, 1, 5}};
        // Comparing the whole job proves that the dialog hands the builder the stored number, the
        // fixed time and the amounts as settled.
        QCOMPARE(*job,
                 lb::buildSaleReceipt(lb::readShopSettings(), number, checkouttest::kNow, printed,
                                      {QStringLiteral("15"), QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("5")},
                                      false, {{QStringLiteral("饮料三件十元"), 2}}));

        // Goods back against the receipt: what was paid for them, not the shelf price.
        const lb::OriginalSale original = lb::findOriginalSale(number);
        QCOMPARE(original.lines.size(), 2);
        QCOMPARE(original.lines[0].soldAmount.toPlainText(), QStringLiteral("10"));
    }
};

// The dialog is a widget that takes key presses, so this test needs a full application object.
QTEST_MAIN(PromotedSaleTest)
#include "tst_promoted_sale.moc"
