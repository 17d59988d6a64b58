/*
 * Settles sales through the dialog with a CUPS server running beside the test, and checks the
 * bytes that arrive at a raw printer sink. Keys pressed in the dialog lead to the posting, the
 * posting hands the receipt to the queue named till, and takeJob() returns what came out at the
 * other end. Server and sink are shared by the whole run while each test builds its own Checkout,
 * so a test has to take the jobs it causes. Reprints, returns, the order of printing and writing,
 * and a hung print service are covered as well.
 */
#include "checkout_fixture.h"

#include "checkout/receipt_copies.h"
#include "checkout/sale_receipt.h"
#include "checkout/sale_returns.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/gbk.h"
#include "core/session.h"
#include "core/texts.h"
#include "devices/receipt_status.h"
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
    // Runs once before the tests. The queue has the name the tests write to dayinji, and being raw
    // it passes the bytes on unchanged, which the comparisons need.
    void initTestCase()
    {
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("till"), printer.port()), qPrintable(cups.error()));
    }

    void receiptOfAPostedSale()
    {
        Checkout till;
        // sfdy switches receipts on with -1 and off with 0; dayinji holds the name of the print
        // queue.
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        TempStore::exec(
            QStringLiteral("UPDATE prt SET bt1 = '澜柏超市', bt2 = NULL, foot1 = '谢谢惠顾', foot2 = '欢迎再来'"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("2"));
        Checkout::addLine(QStringLiteral("6902"), QStringLiteral("86.5"), QStringLiteral("1"));
        Checkout::addLine(QStringLiteral("6903"), QStringLiteral("2"), QStringLiteral("-1"));
        QVERIFY(till.open());
        // 3.5 x 2 + 86.5 x 1 + 2 x -1 = 91.5, so 100 in cash gives 8.5 change below.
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
        // Built by calling the receipt builder directly, so equality shows that the right lines,
        // number, time and payments were printed and that nothing was altered on the way. The
        // builder's own layout is checked by the fixed pieces further down.
        const QByteArray expected = lb::buildSaleReceipt(lb::readShopSettings(), number, checkouttest::kNow, lines,
                                                         {QStringLiteral("91.5"), QStringLiteral("0"), QStringLiteral("100"),
                                                          QStringLiteral("8.5")});
        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        QCOMPARE(*job, expected);
        // bt2 is NULL, yet its line is still printed, empty: hence the second line break after the
        // title.
        QVERIFY(job->startsWith(lb::toGbk(QStringLiteral("澜柏超市\r\n\r\n"))));
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end: seven line breaks of 2 bytes and 5 more make 19.
        QVERIFY(job->endsWith(QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x1b\x70\x00\x64\x64", 19)));
        QVERIFY(job->contains(lb::toGbk(QStringLiteral("单号：") + number + QStringLiteral("\r\n"))));
    }

    // A receipt printed again is the one printed, marked under the title, without the
    // drawer's pulse; the reprint is recorded. Only kept receipts can be printed again.
    void aReceiptIsPrintedAgainAsItWas()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        TempStore::exec(QStringLiteral("UPDATE prt SET bt1 = '澜柏超市', bt2 = '店址', foot1 = '谢谢惠顾', foot2 = NULL"));
        QStringList numbers;
        QList<QByteArray> printed;
        // Two sales a minute apart, so that the reprint below has to find the older one by its
        // number and cannot simply repeat the last job.
        for (const char *price : {"3.5", "12"}) {
            Checkout::addLine(QStringLiteral("6901"), QString::fromLatin1(price), QStringLiteral("1"));
            QVERIFY(till.open());
            till.type("Edit1", QStringLiteral("20"));
            till.press(Qt::Key_Return);
            till.press(Qt::Key_Return);
            numbers
                << TempStore::scalar(QStringLiteral("SELECT id FROM posxsd ORDER BY xsrq DESC, id DESC LIMIT 1")).toString();
            const std::optional<QByteArray> job = printer.takeJob();
            QVERIFY(job.has_value());
            printed << *job;
            lb::Clock::advance(60);
        }
        QCOMPARE(lb::lastReceiptNumber(), numbers[1]);
        // The record must name this operator and the time of the reprint, by now 120 seconds after
        // the first sale.
        lb::session().currentOperator = QStringLiteral("店长");
        lb::reprintReceipt(numbers[0]);
        const std::optional<QByteArray> again = printer.takeJob();
        QVERIFY(again.has_value());
        const QByteArray pulse("\x1b\x70\x00\x64\x64", 5);
        QVERIFY(printed[0].endsWith(pulse));
        // The copy lacks the last 5 bytes and gains the mark after the title line: four GBK
        // characters of 2 bytes and the line break put the insertion at offset 10.
        QByteArray expected = printed[0].chopped(pulse.size());
        expected.insert(lb::toGbk(QStringLiteral("澜柏超市\r\n")).size(), lb::toGbk(QStringLiteral("（重打）\r\n")));
        QCOMPARE(*again, expected);
        QVERIFY(!again->contains(pulse));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT xsid, czy, rq FROM receipt_reprint")),
                 QStringList{"xsid=" + numbers[0] + " czy=店长 rq=" + lb::timeText(lb::Clock::now())});
        try {
            lb::reprintReceipt(QStringLiteral("XS0"));
            QFAIL("a receipt never printed was printed again");
        } catch (const lb::ActionError &e) {
            QCOMPARE(e.text(), QStringLiteral("没有找到小票“XS0”：只能重打本机最近10000张打印过的小票。"));
        }
        QVERIFY(printer.receivesNothing());
    }

    // A return against a receipt prints as "退货小票" under the title, naming the original.
    void aReturnPrintsAsAReturnReceipt()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        TempStore::exec(QStringLiteral("UPDATE prt SET bt1 = '澜柏超市'"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("2"));
        QVERIFY(till.open());
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        const QString original = TempStore::scalar(QStringLiteral("SELECT id FROM posxsd")).toString();
        // Takes the sale's own receipt away, so that the next job is the return's.
        QVERIFY(printer.takeJob().has_value());
        lb::Clock::advance(60);
        // One of the two units goes back, which makes the total -3.5. The return is posted
        // directly, without the dialog.
        lb::postReturn(till.sale, {lb::findOriginalSale(original), {lb::Decimal(1)}}, lb::RefundTo::Cash);
        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        QVERIFY(job->startsWith(
            lb::toGbk(QStringLiteral("澜柏超市\r\n退货小票\r\n原单号：") + original + QStringLiteral("\r\n"))));
        QVERIFY(job->contains(lb::toGbk(QStringLiteral("合计：-3.5"))));
    }

    // The receipt carries the number the till showed at settling, even when the minute
    // has turned since; the stored sale carries the same one.
    void theReceiptCarriesTheNumberShownAtSettling()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("1"));
        QVERIFY(till.open());
        const QString shown = till.sale.number();
        // Seventy seconds reach into another minute from wherever kNow stands, and the minute is
        // part of a sale number, so a number made afresh at posting would differ from the one
        // shown.
        lb::Clock::setFixed(checkouttest::kNow.addSecs(70));
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT id FROM posxsd")).toString(), shown);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT DISTINCT xsid FROM lsxssp")).toString(), shown);
        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        QVERIFY(job->contains(lb::toGbk(QStringLiteral("单号：") + shown + QStringLiteral("\r\n"))));
        // A shown number that a posted sale already has is not used twice.
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("1"));
        QVERIFY(till.open());
        lb::Clock::setFixed(checkouttest::kNow);
        // The number taken here is then given to a planted sale of the day before. With the table
        // otherwise emptied, two distinct numbers mean that the new sale took another one.
        till.sale.renumber();
        TempStore::exec(QStringLiteral("DELETE FROM posxsd"));
        TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy) VALUES (?, '2014-07-23 10:00:00', 'x')"),
                        {till.sale.number()});
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(DISTINCT id) FROM posxsd")).toInt(), 2);
        // Clears the second receipt from the shared sink, so that the next test does not meet it.
        printer.takeJob();
    }

    // Receipt first: when the print service has taken the receipt, nothing of the sale
    // has been written yet.
    void theReceiptIsPrintedBeforeAnythingIsWritten()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        // written() reads kc from this product. Without a row that part would be NULL, and ||
        // would turn the whole text into NULL, the same before and after.
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3.5"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("2"));
        QVERIFY(till.open());
        const auto written = [] {
            return TempStore::scalar(
                       QStringLiteral("SELECT (SELECT count(*) FROM posxsd) || '/' || (SELECT count(*) FROM lsxssp)"
                                      " || '/' || (SELECT count(*) FROM posxssp) || '/' || (SELECT kc FROM spxx)"))
                .toString();
        };
        const QString before = written();
        // Gives the status a text to lose. It is emptied when the print service has taken the
        // receipt, and that change marks the moment to look at the tables.
        lb::ReceiptStatus::instance().reportNotPrinted(QStringLiteral("earlier"));
        QString atPrinting;
        QMetaObject::Connection seen =
            connect(&lb::ReceiptStatus::instance(), &lb::ReceiptStatus::changed, this, [&](const QString &text) {
                if (text.isEmpty())
                    atPrinting = written();
            });
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        // ReceiptStatus outlives this function while the lambda refers to its local variables, so
        // the connection is cut before the checks, which may return early.
        disconnect(seen);
        // atPrinting stays empty if the status was never cleared, so this also fails when no
        // receipt was taken.
        QCOMPARE(atPrinting, before);
        QVERIFY(written() != before);
        QVERIFY(printer.takeJob().has_value());
    }

    // A hung print service: the sale is posted all the same, and the till is told.
    void aHungPrintServiceDoesNotStopTheSale()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till"));
        Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("1"));
        QVERIFY(till.open());
        cups.freeze();
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        // Thawed before the checks, since a failing check returns at once and would leave the
        // server frozen for the next test. The jobs are cancelled so that a late receipt cannot
        // turn up where none is expected.
        cups.thaw();
        cups.cancelAllJobs();
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxsd")).toInt(), 1);
        QCOMPARE(lb::ReceiptStatus::instance().text(), QStringLiteral("小票未打印：打印服务无响应"));
        QVERIFY(till.boxes.shown.isEmpty());
    }

    void receiptsOffPrintNothing()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("0"));
        // The queue is still named, so it is sfdy alone that keeps the receipt back.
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
