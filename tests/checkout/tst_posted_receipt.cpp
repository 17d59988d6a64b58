#include "checkout_fixture.h"

#include "checkout/sale_receipt.h"
#include "core/gbk.h"
#include "store/config_file.h"
#include "store/shop_settings.h"
#include "support/cups_server.h"

using checkouttest::Checkout;
using lbtest::TempStore;

// A sale settled through the dialog with receipts on: the receipt reaches a real print
// queue byte for byte, under the same number as the stored sale.
class PostedReceiptTest : public QObject {
    Q_OBJECT

    lbtest::CupsServer cups;
    lbtest::RawPrinterSink printer;

private slots:
    void initTestCase()
    {
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("till"), printer.port()), qPrintable(cups.error()));
    }

    void receiptOfAPostedSale()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        TempStore::exec(QStringLiteral("UPDATE prt SET bt1 = '澜柏超市', bt2 = NULL, foot1 = '谢谢惠顾', foot2 = '欢迎再来'"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("2"));
        Checkout::addLine(QStringLiteral("6902"), QStringLiteral("86.5"), QStringLiteral("1"));
        Checkout::addLine(QStringLiteral("6903"), QStringLiteral("2"), QStringLiteral("-1"));
        QVERIFY(till.open());
        QCOMPARE(till.text("Edit5"), QStringLiteral("91.5"));

        till.type("Edit1", QStringLiteral("100"));
        till.press(Qt::Key_Return);
        QCOMPARE(till.text("Edit3"), QStringLiteral("8.5"));
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());

        const QString number = TempStore::scalar(QStringLiteral("SELECT id FROM posxsd")).toString();
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp WHERE xsid = ?"), {number}).toInt(), 3);
        const QList<lb::SaleReceiptLine> lines{
            {QStringLiteral("商品6901"), lb::Decimal::parseOrZero(QStringLiteral("3.5")), 2, 1, 7},
            {QStringLiteral("商品6902"), lb::Decimal::parseOrZero(QStringLiteral("86.5")), 1, 1,
             lb::Decimal::parseOrZero(QStringLiteral("86.5"))},
            {QStringLiteral("商品6903"), 2, -1, 1, -2},
        };
        const QByteArray expected = lb::buildSaleReceipt(lb::readShopSettings(), number, checkouttest::kNow, lines,
                                                         {QStringLiteral("91.5"), QStringLiteral("0"),
                                                          QStringLiteral("100"), QStringLiteral("8.5")});
        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        QCOMPARE(*job, expected);
        QVERIFY(job->startsWith(lb::toGbk(QStringLiteral("澜柏超市\r\n\r\n"))));
        QVERIFY(job->endsWith(QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x1b\x70\x00\x64\x64", 19)));
        QVERIFY(job->contains(lb::toGbk(QStringLiteral("单号：") + number + QStringLiteral("\r\n"))));
    }

    void receiptsOffPrintNothing()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("0"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("1"));
        QVERIFY(till.open());
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxsd")).toInt(), 1);
        QVERIFY(printer.receivesNothing());
    }
};

QTEST_MAIN(PostedReceiptTest)
#include "tst_posted_receipt.moc"
