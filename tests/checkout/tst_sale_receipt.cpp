/*
 * Compares sale receipts byte by byte. Most tests call the builder directly with a number, a time,
 * lines and amounts; small helpers fill in whatever a test doesn't vary and cut out the block of
 * lines. The last two go the whole way, from rows in a temporary store through a Sale and a print
 * queue to a sink that catches the job. Expected text is converted to GBK, where a Chinese
 * character takes two bytes, so widths are counted in bytes there.
 */
#include "checkout/receipt_barcode.h"
#include "checkout/sale_receipt.h"
#include "checkout/space_fill.h"
#include "core/clock.h"
#include "core/gbk.h"
#include "core/session.h"
#include "store/config_file.h"
#include "support/cups_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QTest>

using lb::Decimal;
using lb::SaleReceiptLine;

namespace {

// One-digit hour, minute and second show that the time is padded with zeros. The sale number
// expected after renumber() contains this date, hour and minute.
const QDateTime kNow(QDate(2014, 7, 24), QTime(9, 5, 3));
const QByteArray kCrLf("\r\n");
// The length is spelled out because the bytes include a zero, which would end a plain C string.
const QByteArray kEnd = kCrLf.repeated(7) + QByteArray("\x1b\x70\x00\x64\x64", 5);

Decimal num(const char *text)
{
    return Decimal::parseOrZero(QString::fromLatin1(text));
}

QByteArray gbk(const QString &text)
{
    return lb::toGbk(text);
}

// Only the cash varies. With 20 the amounts agree, 20 - 14.13 = 5.87; for other values the change
// stays 5.87, as the builder prints it without recalculating.
lb::ReceiptAmounts amounts(const QString &cash)
{
    return {QStringLiteral("14.13"), QStringLiteral("0"), cash, QStringLiteral("5.87")};
}

QByteArray receiptWith(const QList<SaleReceiptLine> &lines, const lb::ReceiptAmounts &paid = amounts("20"))
{
    return lb::buildSaleReceipt({}, QStringLiteral("XS14072409050001"), kNow, lines, paid);
}

// The line block of a receipt whose single line is given: from the name to the totals.
QByteArray lineBlockOf(const QByteArray &receipt)
{
    // The rule under the column titles ends the heading, and the first row of 32 equals signs
    // starts the totals. Both must be present for the cut to be right.
    const QByteArray heading = QByteArray("\xa3\xfe").repeated(16);
    const qsizetype start = receipt.indexOf(heading) + heading.size();
    return receipt.mid(start, receipt.indexOf(QByteArray(32, '=')) - start);
}

} // namespace

class SaleReceiptTest : public QObject {
    Q_OBJECT

private slots:
    void spaceFill_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shorter") << 3 << 12 << QString(9, QLatin1Char(' '));
        QTest::newRow("empty text") << 0 << 5 << QStringLiteral("     ");
        QTest::newRow("one short") << 9 << 10 << QStringLiteral(" ");
        QTest::newRow("exactly the width") << 12 << 12 << QString();
        // The width is a minimum: a longer text gets no padding and is not shortened.
        QTest::newRow("longer") << 14 << 12 << QString();
    }
    void spaceFill()
    {
        QFETCH(int, length);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(lb::SpaceFill(length, width), expected);
    }

    void wholeReceiptWithEmptyHeader()
    {
        lb::ShopSettings prt;
        prt.bt2 = QString();
        prt.foot1 = QStringLiteral("谢谢惠顾");
        prt.foot2 = QStringLiteral("欢迎再来");
        // 5 x 1.5 x 0.95 = 7.125 is passed in already rounded to 7.13. Together with the 7 above
        // it gives the total of 14.13.
        const QList<SaleReceiptLine> lines{
            {QStringLiteral("可口可乐"), num("3.5"), num("2"), num("1"), num("7")},
            {QStringLiteral("面包"), num("5.00"), num("1.5"), num("0.95"), num("7.13")},
        };
        const QByteArray receipt = lb::buildSaleReceipt(prt, QStringLiteral("XS14072409050001"), kNow, lines, amounts("20"));

        // Both header lines are empty but still take a line break each.
        QByteArray expected = "\r\n\r\n" + QByteArray(32, '_');
        expected += gbk(QStringLiteral("单号：XS14072409050001\r\n时间：2014-07-24 09:05:03\r\n"));
        // This rule is 31 long, not 32 like the first, and no line break separates it from the
        // titles or the rule after them.
        expected += QByteArray(31, '_') + gbk(QStringLiteral("商品    单价  数量  折扣  金额 "));
        expected += QByteArray("\xa3\xfe").repeated(16);
        // The columns are right-aligned to 12, 5, 6 and 7 characters, 30 in all.
        expected += gbk(QStringLiteral("可口可乐\r\n")) + "         3.5    2     1      7\r\n";
        expected += gbk(QStringLiteral("面包\r\n")) + "           5  1.5  0.95   7.13\r\n";
        // The total and the cash are padded to 10 characters, so the second label on each line
        // starts at the same place. The last footer line has no break of its own; the end sequence
        // supplies it.
        expected += gbk(QStringLiteral("================================合计：14.13     优惠：0\r\n"
                                       "实收：20        找零：5.87\r\n"
                                       "付款方式：现金\r\n"
                                       "================================\r\n"
                                       "谢谢惠顾\r\n欢迎再来"));
        expected += kEnd;
        QCOMPARE(receipt, expected);
        QCOMPARE(gbk(QStringLiteral("商品    单价  数量  折扣  金额 ")).size(), 31);
    }

    // With the setting on, the sale number follows the time as a Code 128 barcode: "XS" in
    // code set B, the fourteen digits as seven pairs in code set C; nothing else moves.
    void saleNumberAsABarcode()
    {
        const QList<SaleReceiptLine> lines{{QStringLiteral("可口可乐"), num("3.5"), num("2"), num("1"), num("7")}};
        const QString number = QStringLiteral("XS14072409050001");
        const QByteArray plain = lb::buildSaleReceipt({}, number, kNow, lines, amounts("20"));
        const QByteArray withBarcode = lb::buildSaleReceipt({}, number, kNow, lines, amounts("20"), true);
        // Each pair of digits is sent as one byte with its value: 14 is 0x0e and 24 is 0x18. The
        // 0x0d before the data is its length, 6 + 7 = 13, and must change with the number.
        // Explicit sizes keep the zero bytes.
        const QByteArray barcode = QByteArray("\x1b\x61\x01\x1d\x68\x3c\x1d\x77\x02\x1d\x48\x00\x1d\x6b\x49\x0d", 16)
                                   + "{BXS{C" + QByteArray("\x0e\x07\x18\x09\x05\x00\x01", 7) + "\r\n"
                                   + QByteArray("\x1b\x61\x00", 3);
        const QByteArray time = gbk(QStringLiteral("时间：2014-07-24 09:05:03\r\n"));
        QByteArray expected = plain;
        expected.insert(plain.indexOf(time) + time.size(), barcode);
        QCOMPARE(withBarcode, expected);
        // An odd count of digits leaves the first to code set B.
        QVERIFY(lb::code128Barcode(QStringLiteral("A123")).contains(QByteArray("{BA1{C\x17", 7)));
    }

    void lineColumns_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("example") << "3.5"
                                 << "2"
                                 << "1"
                                 << "7" << QByteArray("         3.5    2     1      7\r\n");
        // The price just fills its 12 characters. The amount is wider than its 7 and gets no space
        // in front, so it runs into the rate.
        QTest::newRow("price of 12 characters") << "123456789.25"
                                                << "1"
                                                << "1"
                                                << "123456789.25" << QByteArray("123456789.25    1     1123456789.25\r\n");
        // A price of 13 characters is printed in full and pushes the rest of the line one place to
        // the right.
        QTest::newRow("price longer than its column") << "12345678901.5"
                                                      << "1"
                                                      << "1"
                                                      << "0" << QByteArray("12345678901.5    1     1      0\r\n");
        QTest::newRow("return") << "2"
                                << "-3"
                                << "0.9"
                                << "-5.4" << QByteArray("           2   -3   0.9   -5.4\r\n");
        // The columns print the number, not the text it was parsed from.
        QTest::newRow("trailing zeros dropped") << "10.50"
                                                << "1.000"
                                                << "1.0"
                                                << "10.50" << QByteArray("        10.5    1     1   10.5\r\n");
    }
    void lineColumns()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QByteArray, expected);
        const QByteArray receipt =
            receiptWith({{QStringLiteral("糖"), Decimal::parseOrZero(price), Decimal::parseOrZero(quantity),
                          Decimal::parseOrZero(rate), Decimal::parseOrZero(amount)}});
        QCOMPARE(lineBlockOf(receipt), gbk(QStringLiteral("糖\r\n")) + expected);
    }

    void longNameCutTo32Characters()
    {
        const QString name = QStringLiteral("一二三四五六七八九十").repeated(4);
        // The name has 40 characters. The limit counts characters and not bytes, so 32 of them
        // take 64 bytes and the line break makes 66.
        const QByteArray receipt = receiptWith({{name, num("1"), num("1"), num("1"), num("1")}});
        const QByteArray block = lineBlockOf(receipt);
        QCOMPARE(block.left(66), gbk(name.left(32)) + kCrLf);
        // Name and break, then the 30 characters of the columns and their break.
        QCOMPARE(block.size(), 64 + 2 + 30 + 2);
    }

    // The kind is read from the cash alone: an amount above 0 means cash, while 0, empty or
    // unreadable text means card or stored value.
    void paymentKind_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("kind");
        QTest::newRow("card, cash 0") << "0"
                                      << "银联卡/储值卡";
        QTest::newRow("cash 100") << "100"
                                  << "现金";
        QTest::newRow("a little cash") << "0.01"
                                       << "现金";
        QTest::newRow("cash not a number") << "abc"
                                           << "银联卡/储值卡";
        QTest::newRow("cash empty") << ""
                                    << "银联卡/储值卡";
    }
    void paymentKind()
    {
        QFETCH(QString, cash);
        QFETCH(QString, kind);
        const QByteArray receipt = receiptWith({}, amounts(cash));
        const QByteArray line = gbk(QStringLiteral("付款方式：") + kind + QStringLiteral("\r\n"));
        QVERIFY(receipt.contains(line));
        // The cash is printed as the text it came in, even "abc", and padded to 10.
        QVERIFY(receipt.contains(gbk(QStringLiteral("实收：") + cash + lb::SpaceFill(cash.size(), 10))
                                 + gbk(QStringLiteral("找零：5.87\r\n"))));
        QVERIFY(receipt.endsWith(kEnd));
    }

    void printsTheSaleToTheConfiguredPrinter()
    {
        lbtest::TempStore store;
        lbtest::ScriptedDialogs dialogs;
        lbtest::RawPrinterSink printer;
        lbtest::CupsServer cups;
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("till"), printer.port()), qPrintable(cups.error()));
        // The printer is found by this name, which must match the queue added above.
        QVERIFY(lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("till")));
        store.exec(QStringLiteral("UPDATE prt SET bt1 = ?, bt2 = NULL, foot1 = ?, foot2 = ?"),
                   {QStringLiteral("联邦超市"), QStringLiteral("谢谢惠顾"), QStringLiteral("")});
        const QString insertLine = QStringLiteral("INSERT INTO posxssp (spid, spmc, dj, sl, dzl, zje, zhje, czy)"
                                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        store.exec(insertLine, {"1", QStringLiteral("可口可乐"), 3.5, 2, 1, 3.5, 7, QStringLiteral("张三")});
        // This line belongs to another operator and must not appear on the receipt of the one
        // signed in below.
        store.exec(insertLine, {"2", QStringLiteral("香烟"), 20, 1, 1, 20, 20, QStringLiteral("李四")});
        store.exec(insertLine, {"3", QStringLiteral("面包"), 5, 1.5, 0.95, 4.75, 7.13, QStringLiteral("张三")});
        lb::session().currentOperator = QStringLiteral("张三");
        // The clock must be fixed before renumber(), which builds the number from the time.
        lb::Clock::setFixed(kNow);
        lb::Sale sale;
        sale.renumber();
        sale.reload();

        lb::PrintSaleReceipt(sale, amounts("20"));

        lb::ShopSettings prt;
        prt.bt1 = QStringLiteral("联邦超市");
        prt.foot1 = QStringLiteral("谢谢惠顾");
        prt.foot2 = QString();
        const QByteArray expected =
            lb::buildSaleReceipt(prt, QStringLiteral("XS14072409050001"), kNow,
                                 {{QStringLiteral("可口可乐"), num("3.5"), num("2"), num("1"), num("7")},
                                  {QStringLiteral("面包"), num("5"), num("1.5"), num("0.95"), num("7.13")}},
                                 amounts("20"));
        // Without a job the comparison fails with a readable text instead of reading an empty
        // optional.
        QCOMPARE(printer.takeJob().value_or("no job"), expected);
        // Printing goes over the lines of the sale, so the position in the list is checked
        // afterwards.
        QCOMPARE(sale.lines()->currentRecord(), 1);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void printsNothingWithoutAPrinterName()
    {
        lbtest::TempStore store;
        lbtest::ScriptedDialogs dialogs;
        lbtest::RawPrinterSink printer;
        lbtest::CupsServer cups;
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        // The queue exists and works, so silence can only come from the empty name set below.
        QVERIFY2(cups.addRawQueue(QStringLiteral("till"), printer.port()), qPrintable(cups.error()));
        QVERIFY(lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QString()));
        lb::session().currentOperator = QStringLiteral("张三");
        lb::Sale sale;
        sale.reload();

        lb::PrintSaleReceipt(sale, amounts("20"));

        QVERIFY(printer.receivesNothing());
        // A missing printer name is no error: the operator sees no message either.
        QVERIFY(dialogs.shown.isEmpty());
    }
};

// Printing needs an application object but no display.
QTEST_GUILESS_MAIN(SaleReceiptTest)
#include "tst_sale_receipt.moc"
