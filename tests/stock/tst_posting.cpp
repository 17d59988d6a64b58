/*
 * Tests the path of a stock document from entry to posting. Entered lines wait in jhsp2;
 * postStockDocument() moves them to jhsp under one header row in jhd and brings stock, average
 * cost and last price in spxx up to date. The tests that need data first build a StockStore, which
 * logs an operator in and freezes the clock, so dates and document numbers are known beforehand.
 * Results are compared as text rows read back from the tables. The averaging and numbering
 * functions are also called directly.
 */
#include "stock_fixture.h"

#include "stock/stock_posting.h"

using lbtest::TempStore;
using stocktest::kOperator;
using stocktest::kOtherOperator;
using stocktest::StockStore;

namespace {

// The frozen time 2014-07-24 09:05:03 written as two-digit year, month, day, hour, minute and
// second: the number the first posting in a store gets.
const QString kNumber = QStringLiteral("140724090503");

// Stock, average cost and last purchase price as one text such as "kc=20 cbj=2.5 scjj=3", or an
// empty string when the product has no row.
QString product(const QString &id)
{
    const QStringList found = TempStore::rows(QStringLiteral("SELECT kc, cbj, scjj FROM spxx WHERE id = ?"), {id});
    return found.value(0);
}

// Every table a posting may touch, for comparing before and after.
QStringList snapshot()
{
    QStringList all;
    // The table name leads each text, so a mismatch shows which table changed. jhsp2 is among
    // them, so equality also proves that the waiting lines are still there.
    for (const char *table : {"jhsp2", "jhsp", "jhd", "spxx"})
        all << QString::fromLatin1(table) + QStringLiteral(": ")
                   + TempStore::rows(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).join(QStringLiteral(" | "));
    return all;
}

// The default amounts fit one line of 10 at 3.00. The supplier differs from the one enterLine()
// uses, which shows whose name is recorded, and the spaces around the note show that it is
// trimmed. The amounts are not checked against the lines: other tests post different totals with
// the same defaults.
lb::StockDocument document(const QString &type, const QString &payable = QStringLiteral("30"),
                           const QString &paid = QStringLiteral("30"))
{
    return {type, QStringLiteral("供货商乙"), payable, paid, QStringLiteral(" 月初补货 ")};
}

// Posts and fails the test on a refusal.
QString post(const lb::StockDocument &doc)
{
    try {
        return lb::postStockDocument(doc);
    } catch (const lb::ActionError &e) {
        // The refusal is only logged here. It is the empty string returned below that fails the
        // caller's comparison, so the result of post() must be compared with a number.
        qWarning("%s", qPrintable(e.text()));
    }
    return {};
}

// The counterpart of post() for actions that should fail: it gives the text of the ActionError, or
// an empty string when the action went through. Other exceptions are not caught.
QString refusal(const std::function<void()> &action)
{
    try {
        action();
    } catch (const lb::ActionError &e) {
        return e.text();
    }
    return {};
}

} // namespace

class StockPostingTest : public QObject {
    Q_OBJECT

private slots:
    // The average is the value of the old stock plus the value of the new goods, divided by the
    // new stock and rounded up to a whole cent.
    void averageCostPrice_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expected");
        // (10 * 2 + 10 * 3) / 20 = 2.5.
        QTest::newRow("10 at 3.00 onto 10 at 2.00") << "2"
                                                    << "10"
                                                    << "10"
                                                    << "3"
                                                    << "2.5";
        // (1 * 1 + 2 * 1.01) / 3 = 1.0066..., rounded up to 1.01.
        QTest::newRow("2 at 1.01 onto 1 at 1.00") << "1"
                                                  << "1"
                                                  << "2"
                                                  << "1.01"
                                                  << "1.01";
        QTest::newRow("first purchase rounds the price up") << "0"
                                                            << "0"
                                                            << "3"
                                                            << "1.005"
                                                            << "1.01";
        // With no stock the old cost of 7 has no weight: 4 * 2.35 / 4 = 2.35.
        QTest::newRow("first purchase in whole cents") << "7"
                                                       << "0"
                                                       << "4"
                                                       << "2.35"
                                                       << "2.35";
        // Goods that cost nothing still count in the quantity: (20 + 0) / 20 = 1.
        QTest::newRow("surplus at price 0") << "2"
                                            << "10"
                                            << "10"
                                            << "0"
                                            << "1";
        // 0.5 * 1 + 1 * 0.501 = 1.001 is first raised to 1.01, and 1.01 / 1.5 = 0.673... gives
        // 0.68. Dividing the unrounded 1.001 would give 0.667... and so 0.67.
        QTest::newRow("value rounded before dividing") << "1"
                                                       << "0.5"
                                                       << "1"
                                                       << "0.501"
                                                       << "0.68";
        // A negative stock enters with its sign: (-4.5 + 2) / (-3 + 1) = -2.5 / -2 = 1.25.
        QTest::newRow("from negative stock") << "1.5"
                                             << "-3"
                                             << "1"
                                             << "2"
                                             << "1.25";
        // -5 + 5 leaves nothing to divide by, so the function returns no value, which the test
        // writes as "none".
        QTest::newRow("new stock zero: no average") << "2"
                                                    << "-5"
                                                    << "5"
                                                    << "3"
                                                    << "none";
    }
    void averageCostPrice()
    {
        QFETCH(QString, cost);
        QFETCH(QString, stock);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, expected);
        auto d = [](const QString &t) { return lb::Decimal::parseOrZero(t); };
        const std::optional<lb::Decimal> average = lb::averageCostPrice(d(cost), d(stock), d(quantity), d(price));
        QCOMPARE(average ? average->toPlainText() : QStringLiteral("none"), expected);
    }

    void documentNumberIsTheSecondOfPosting()
    {
        // Single digits are padded with zeros, so the number always has twelve digits and its
        // parts keep their places.
        QCOMPARE(lb::documentNumberText(QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5))), QStringLiteral("090102030405"));
        QCOMPARE(lb::documentNumberText(QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59))), QStringLiteral("141231235959"));
    }

    // Product A (cost 2, stock 10, last price 1.5) gets 10 at 3.00.
    void postingMovesStockByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // Stock coming in: 10 + 10 = 20, the cost is averaged to (20 + 30) / 20 = 2.5, and the
        // last price becomes that of the line.
        const QString in = QStringLiteral("kc=20 cbj=2.5 scjj=3");
        // Stock going out: 10 - 10 = 0, while the average cost and the last price stay as they
        // were.
        const QString out = QStringLiteral("kc=0 cbj=2 scjj=1.5");
        QTest::newRow("purchase") << QStringLiteral("进货") << in;
        QTest::newRow("surplus") << QStringLiteral("报溢") << in;
        QTest::newRow("return") << QStringLiteral("退货") << out;
        QTest::newRow("loss") << QStringLiteral("报损") << out;
        // The trailing space makes this a different text from the purchase type. The type is
        // compared as it stands, and a text that is neither purchase nor surplus takes stock out.
        QTest::newRow("any other text") << QStringLiteral("进货 ") << out;
    }
    void postingMovesStockByType()
    {
        QFETCH(QString, type);
        QFETCH(QString, expected);
        StockStore s;
        StockStore::addProduct("A", "2", "10", "1.5", "4.8");
        StockStore::enterLine("A", "3.00", "10");
        QCOMPARE(post(document(type)), kNumber);

        QCOMPARE(product("A"), expected);
        // The posted line keeps the product's data from its entry, but ghs now holds the
        // document's supplier instead of the one typed with the line.
        QCOMPARE(TempStore::rows("SELECT * FROM jhsp"),
                 QStringList{QStringLiteral("jhid=140724090503 djlx=%1 spid=A spmc=商品A lbid=6 ggxh=500ml dw=瓶 sj=4.8"
                                            " dj=3 sl=10 zje=30 ghs=供货商乙 czy=库管 jhrq=2014-07-24")
                                 .arg(type)});
        QCOMPARE(TempStore::rows("SELECT * FROM jhd"),
                 QStringList{QStringLiteral("id=140724090503 jhrq=2014-07-24 ghsname=供货商乙 yfje=30 sfje=30 yhje=0"
                                            " czy=库管 bz=月初补货")});
        // Posting empties the waiting lines, so a second posting cannot book them again.
        QCOMPARE(TempStore::rows("SELECT * FROM jhsp2"), QStringList());
    }

    void everyLineIsPostedWhoeverEnteredIt()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::addProduct("B", "1", "1");
        StockStore::enterLine("A", "3", "10");
        // Line B is entered under another operator, and the first one is back before posting. The
        // posting must take both lines, not only those of the person who posts.
        lb::session().currentOperator = kOtherOperator;
        StockStore::enterLine("B", "1.01", "2", QStringLiteral("供货商丙"));
        lb::session().currentOperator = kOperator;
        QCOMPARE(post(document("进货")), kNumber);
        QCOMPARE(product("A"), QStringLiteral("kc=20 cbj=2.5 scjj=3"));
        // (1 * 1 + 2 * 1.01) / 3 = 1.0066..., rounded up to 1.01; the stock is 1 + 2 = 3.
        QCOMPARE(product("B"), QStringLiteral("kc=3 cbj=1.01 scjj=1.01"));
        // The document's operator and supplier are the poster's, on every line.
        QCOMPARE(TempStore::rows("SELECT spid, czy, ghs, jhid FROM jhsp ORDER BY rowid"),
                 (QStringList{"spid=A czy=库管 ghs=供货商乙 jhid=140724090503",
                              "spid=B czy=库管 ghs=供货商乙 jhid=140724090503"}));
    }

    void twoLinesOfOneProductAverageInTurn()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::enterLine("A", "3", "10");
        StockStore::enterLine("A", "1.01", "2");
        // The payable amount is the sum of both lines, 30 + 2.02.
        QCOMPARE(post(document("进货", "32.02", "32.02")), kNumber);
        // 10 at 3 onto 10 at 2 gives 2.5; then 2 at 1.01 onto 20 at 2.5: 52.02 / 22 = 2.3645...
        QCOMPARE(product("A"), QStringLiteral("kc=22 cbj=2.37 scjj=1.01"));
        // The two lines stay separate rows in the order of entry; only the product's figures are
        // combined.
        QCOMPARE(TempStore::rows("SELECT spid, dj, sl, zje FROM jhsp ORDER BY rowid"),
                 (QStringList{"spid=A dj=3 sl=10 zje=30", "spid=A dj=1.01 sl=2 zje=2.02"}));
    }

    void newStockOfZeroKeepsTheCostPrice()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "-5", "1");
        StockStore::enterLine("A", "3", "5");
        QCOMPARE(post(document("报溢")), kNumber);
        // -5 + 5 = 0 has no average, so the cost stays at 2, but the last purchase price still
        // moves from 1 to 3.
        QCOMPARE(product("A"), QStringLiteral("kc=0 cbj=2 scjj=3"));
    }

    void firstPurchaseSetsTheCostToThePriceRoundedUp()
    {
        StockStore s;
        StockStore::addProduct("A", "0", "0");
        StockStore::enterLine("A", "1.005", "3");
        QCOMPARE(post(document("进货")), kNumber);
        // Only the average cost is rounded to cents. The last price keeps the 1.005 that was
        // entered.
        QCOMPARE(product("A"), QStringLiteral("kc=3 cbj=1.01 scjj=1.005"));
    }

    void aProductGoneIsStillRecorded()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::enterLine("A", "3", "1");
        // Removed between entry and posting. The waiting line carries its own copy of the
        // product's data, so it can still be recorded, while the stock update finds no row and
        // does not create one.
        TempStore::exec("DELETE FROM spxx");
        QCOMPARE(post(document("进货")), kNumber);
        QCOMPARE(TempStore::rows("SELECT spid, sl FROM jhsp"), QStringList{"spid=A sl=1"});
        QCOMPARE(TempStore::rows("SELECT id FROM jhd"), QStringList{"id=140724090503"});
        QCOMPARE(TempStore::rows("SELECT * FROM spxx"), QStringList());
    }

    void discountIsPayableLessPaid()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::enterLine("A", "10", "10");
        // Spaces around an amount are ignored, and yhje becomes 100 - 90 = 10.
        QCOMPARE(post(document("进货", " 100 ", "90")), kNumber);
        QCOMPARE(TempStore::rows("SELECT yfje, sfje, yhje FROM jhd"), QStringList{"yfje=100 sfje=90 yhje=10"});
    }

    void aFailureMidPostingWritesNothing()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::addProduct("B", "1", "1");
        StockStore::enterLine("A", "3", "10");
        StockStore::enterLine("B", "1.01", "2");
        // The second product's update fails after the first line is written.
        TempStore::exec("CREATE TRIGGER fail_b BEFORE UPDATE ON spxx WHEN NEW.id = 'B'"
                        " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        // Taken after both lines are entered and the trigger is in place, so it shows the state
        // right before the failing posting.
        const QStringList before = snapshot();
        const QString reason = refusal([] { lb::postStockDocument(document("进货")); });
        // Looking for the trigger's own text proves that the posting failed at the second
        // product's update and not at an earlier check.
        QVERIFY2(reason.contains(QStringLiteral("injected")), qPrintable(reason));
        QCOMPARE(snapshot(), before);

        TempStore::exec("DROP TRIGGER fail_b");
        // With the trigger gone the same lines post under the number of the failed attempt, so
        // that attempt used up no number and left the lines ready to post.
        QCOMPARE(post(document("进货")), kNumber);
        QCOMPARE(product("A"), QStringLiteral("kc=20 cbj=2.5 scjj=3"));
        QCOMPARE(product("B"), QStringLiteral("kc=3 cbj=1.01 scjj=1.01"));
    }

    // The number is the primary mark of a document, and the frozen clock alone would give every
    // posting the same one. Each posting therefore moves on to the next second that is still free.
    void postingsWithinOneSecondTakeTheNextFreeSeconds()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::addProduct("B", "1", "1");
        StockStore::enterLine("A", "3", "1");
        QCOMPARE(post(document("进货")), kNumber);
        StockStore::enterLine("B", "1", "1");
        // Another document type draws from the same series: 03 is taken, so the return gets 04.
        QCOMPARE(post(document("退货")), QStringLiteral("140724090504"));
        StockStore::enterLine("B", "1", "2");
        QCOMPARE(post(document("报损")), QStringLiteral("140724090505"));
        // A second later the clock's own second is taken too.
        lb::Clock::advance(1);
        // The clock now stands at second 04. That second and 05 are already used, so the surplus
        // gets 06.
        StockStore::enterLine("A", "1", "3");
        QCOMPARE(post(document("报溢")), QStringLiteral("140724090506"));

        QCOMPARE(TempStore::rows("SELECT jhid, djlx, spid, sl FROM jhsp ORDER BY rowid"),
                 (QStringList{"jhid=140724090503 djlx=进货 spid=A sl=1", "jhid=140724090504 djlx=退货 spid=B sl=1",
                              "jhid=140724090505 djlx=报损 spid=B sl=2", "jhid=140724090506 djlx=报溢 spid=A sl=3"}));
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM jhd").toInt(), 4);
        // 1 - 1 - 2 = -2: goods going out may take the stock below zero, and they leave the cost
        // and the last price alone.
        QCOMPARE(product("B"), QStringLiteral("kc=-2 cbj=1 scjj=0"));
    }

    void paidOrPayableThatIsNotANumberIsRefused_data()
    {
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("message");
        const QString paid = QStringLiteral("实付金额不是有效的数字，请重新输入！");
        QTest::newRow("minus alone") << "30"
                                     << "-" << paid;
        QTest::newRow("two points") << "30"
                                    << "1.2.3" << paid;
        QTest::newRow("point alone") << "30"
                                     << "." << paid;
        // A minus sign counts only in front; inside the digits it makes the text invalid.
        QTest::newRow("payable") << "3-0"
                                 << "30" << QStringLiteral("应付金额不是有效的数字，请重新输入！");
        const QString beyond = QStringLiteral("金额超出范围（最大9999999.99）");
        // The exponent form is read as a number, so it fails on the range and not as an invalid
        // text.
        QTest::newRow("payable beyond range") << "1e35"
                                              << "30" << beyond;
        // One cent above the limit of 9999999.99.
        QTest::newRow("paid a cent beyond range") << "30"
                                                  << "10000000" << beyond;
        // The limit holds for the size of the amount, whatever its sign.
        QTest::newRow("paid beyond range below zero") << "30"
                                                      << "-10000000" << beyond;
    }
    void paidOrPayableThatIsNotANumberIsRefused()
    {
        QFETCH(QString, payable);
        QFETCH(QString, paid);
        QFETCH(QString, message);
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::enterLine("A", "3", "10");
        const QStringList before = snapshot();
        QCOMPARE(refusal([&] { lb::postStockDocument(document("进货", payable, paid)); }), message);
        // A refused amount changes nothing, so the user can correct it and post the same lines.
        QCOMPARE(snapshot(), before);
    }

    void emptyAmountsCountAsZero()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        // The line belongs to the other operator, so the one who posts has no payable sum of their
        // own. The document must go through all the same.
        lb::session().currentOperator = kOtherOperator;
        StockStore::enterLine("A", "3", "10");
        lb::session().currentOperator = kOperator;
        // An empty text and a lone space both count as zero here, unlike the texts that are
        // refused in the test above.
        QCOMPARE(post(document("进货", "", " ")), kNumber);
        QCOMPARE(TempStore::rows("SELECT yfje, sfje, yhje FROM jhd"), QStringList{"yfje=0 sfje=0 yhje=0"});
    }

    void anEnteredLineCarriesTheProductAndTheEntry()
    {
        StockStore s;
        StockStore::addProduct("0012", "2", "10", "1", "6.5");
        // Spaces around the code are dropped, but its leading zeros stay.
        StockStore::enterLine("  0012 ", "2.35", "4", QStringLiteral("供货商甲"));
        // The selling price comes from the product, the amount is 2.35 * 4 = 9.4, and the date
        // comes from the frozen clock.
        QCOMPARE(TempStore::rows("SELECT * FROM jhsp2"),
                 QStringList{"spid=0012 spmc=商品0012 lbid=6 ggxh=500ml dw=瓶 sj=6.5 dj=2.35 sl=4 zje=9.4"
                             " ghs=供货商甲 czy=库管 jhrq=2014-07-24"});
    }

    void addingIsRefused_data()
    {
        // The code given to findStockProduct(), kept apart from the code typed when the line is
        // added. An empty one means that no lookup took place.
        QTest::addColumn<QString>("lookedUp");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        // One message covers a blank field, a missing lookup and a code that does not match the
        // lookup.
        const QString noProduct = QStringLiteral("没有商品与数量不能添加，请输入商品货号后回车！");
        QTest::newRow("empty code") << "A"
                                    << " "
                                    << "3"
                                    << "1" << noProduct;
        QTest::newRow("empty price") << "A"
                                     << "A"
                                     << ""
                                     << "1" << noProduct;
        QTest::newRow("empty quantity") << "A"
                                        << "A"
                                        << "3"
                                        << "  " << noProduct;
        QTest::newRow("nothing looked up") << ""
                                           << "A"
                                           << "3"
                                           << "1" << noProduct;
        // Product X does not exist, so the lookup gives no product and adding is refused just as
        // without a lookup.
        QTest::newRow("lookup found nothing") << "X"
                                              << "A"
                                              << "3"
                                              << "1" << noProduct;
        // A was looked up but B is typed. Accepting it would join the code of one product with the
        // data of another.
        QTest::newRow("another code typed") << "A"
                                            << "B"
                                            << "3"
                                            << "1" << noProduct;
        QTest::newRow("price minus alone") << "A"
                                           << "A"
                                           << "-"
                                           << "1" << QStringLiteral("本次进价不是有效的数字，请重新输入！");
        QTest::newRow("price two points") << "A"
                                          << "A"
                                          << "1.2.3"
                                          << "1" << QStringLiteral("本次进价不是有效的数字，请重新输入！");
        QTest::newRow("quantity minus inside") << "A"
                                               << "A"
                                               << "3"
                                               << "1-2" << QStringLiteral("数量不是有效的数字，请重新输入！");
        QTest::newRow("quantity point alone") << "A"
                                              << "A"
                                              << "3"
                                              << "." << QStringLiteral("数量不是有效的数字，请重新输入！");
        // The price shares the range message of amounts, whereas a quantity has its own wording in
        // the next row.
        QTest::newRow("price beyond range") << "A"
                                            << "A"
                                            << "10000000"
                                            << "1" << QStringLiteral("金额超出范围（最大9999999.99）");
        QTest::newRow("quantity beyond range") << "A"
                                               << "A"
                                               << "3"
                                               << "1e35" << QStringLiteral("数量超出范围（最大9999999.99）");
    }
    void addingIsRefused()
    {
        QFETCH(QString, lookedUp);
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        // B has to exist, so that the row with another code typed is refused for the mismatch and
        // not because B is unknown.
        StockStore::addProduct("B", "2", "10");
        const std::optional<lb::StockProduct> product = lookedUp.isEmpty() ? std::nullopt : lb::findStockProduct(lookedUp);
        QCOMPARE(refusal([&] { lb::addStockLine(product, {code, price, quantity, QStringLiteral("供货商甲")}); }), message);
        // Whatever the reason for the refusal, no line may have been written.
        QCOMPARE(TempStore::rows("SELECT * FROM jhsp2"), QStringList());
    }

    void negativeAmountsAreNumbers()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        StockStore::enterLine("A", "3", "-2");
        // The sign carries over into the amount: -2 * 3 = -6.
        QCOMPARE(TempStore::rows("SELECT sl, zje FROM jhsp2"), QStringList{"sl=-2 zje=-6"});
    }

    void lookupIsAnExactCode()
    {
        StockStore s;
        StockStore::addProduct("0012", "2", "10");
        // Codes are compared as text: 12 does not match 0012 by its numeric value, nor does 001
        // match as its beginning.
        QVERIFY(!lb::findStockProduct("12"));
        QVERIFY(!lb::findStockProduct("001"));
        QCOMPARE(lb::findStockProduct(" 0012 ")->id, QStringLiteral("0012"));
    }

    void payableSumsTheOperatorsLinesOnly()
    {
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        // Without lines there is no value at all, which callers must tell apart from a sum of zero
        // before they dereference it.
        QVERIFY(!lb::operatorPayable());
        lb::session().currentOperator = kOtherOperator;
        StockStore::enterLine("A", "3", "10");
        lb::session().currentOperator = kOperator;
        // The other operator's line of 30 does not count, so this operator still has no sum.
        QVERIFY(!lb::operatorPayable());
        StockStore::enterLine("A", "0.1", "1");
        StockStore::enterLine("A", "0.2", "1");
        // Decimal adds these exactly, where binary floating point would give 0.30000000000000004.
        QCOMPARE(lb::operatorPayable()->toPlainText(), QStringLiteral("0.3"));
    }
};

// Runs with a plain QCoreApplication, so no test here may create a widget.
QTEST_GUILESS_MAIN(StockPostingTest)
#include "tst_posting.moc"
