/*
 * Tests the end of a shift from the rows of single sales to the stored report and the printed
 * receipt. Helpers write sales, goods lines and top-ups into a temporary store and rebuild the
 * operator's shift record; runShiftHandover turns them into a jbbb row and a print job, which
 * travels through a CUPS queue to a sink that keeps the bytes. init gives each test a new store,
 * the operator, the printer name and a clock fixed at 18:00, while server, sink and dialogs last
 * for the whole class. Two tests leave the handover out and call totalShift or
 * buildHandoverReceipt directly.
 */
#include "core/action_error.h"
#include "core/clock.h"
#include "core/gbk.h"
#include "core/session.h"
#include "shift/handover_receipt.h"
#include "shift/shift_handover.h"
#include "shift/shift_totals.h"
#include "store/config_file.h"
#include "store/exact_sql.h"
#include "store/shift_record.h"
#include "store/store.h"
#include "support/cups_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "ui/query_model.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using lbtest::TempStore;

namespace {

const QString kOperator = QStringLiteral("张三");
const QString kOther = QStringLiteral("李四");
const QString kNoSales = QStringLiteral("您还没有收银记录！");
const QString kUnderscores(32, QLatin1Char('_'));

// The times written out as strings in the tests fall on this same day, so the two can be mixed.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2014, 7, 24), QTime(hour, minute));
}

// Detail rows written straight into the store, each followed by the operator's shift
// record built again from them, as opening such a store would.
void addSale(const QString &id, const QString &time, const QString &czy, double sfje, double xj, double xyk, double czk)
{
    // yfje and sfje get the same figure. xj, xyk and czk need not add up to it, since each column
    // is totalled by itself.
    TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, xj, xyk, czk)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, time, czy, sfje, sfje, xj, xyk, czk});
    lb::rebuildShiftRecord(czy);
}

// A line with negative sl and zhje counts as a return, the others as goods sold.
void addSoldLine(const QString &time, const QString &czy, double sl, double zhje)
{
    TempStore::exec(QStringLiteral("INSERT INTO lsxssp (xsid, spid, spmc, sl, zhje, czy, xsrq)"
                                   " VALUES ('XS', '1', '糖', ?, ?, ?, ?)"),
                    {sl, zhje, czy, time});
    lb::rebuildShiftRecord(czy);
}

// In the rows of the busy shift je is ss plus zs, such as 110 = 100 + 10; the three sums become
// the receipt's top-up lines in this order.
void addTopUp(const QString &time, const QString &czy, double je, double ss, double zs)
{
    TempStore::exec(QStringLiteral("INSERT INTO czxf (hyid, je, ss, zs, crq, czy) VALUES ('8001', ?, ?, ?, ?, ?)"),
                    {je, ss, zs, time, czy});
    lb::rebuildShiftRecord(czy);
}

// A shift of three sales with returns and top-ups, among other operators' work.
void addBusyShift()
{
    addTopUp(QStringLiteral("2014-07-24 08:30:00"), kOperator, 100, 100, 0); // before the first sale
    addSoldLine(QStringLiteral("2014-07-24 08:45:00"), kOperator, 9, 90);    // before the first sale
    // The three sales receive 60.2 + 50.5 + 11.8 = 122.5, with 60.2 + 40.2 = 100.4 in cash, 50.5
    // by bank card and 12.5 by stored value card. The totals ending in .5 make the rounding rule
    // visible.
    addSale(QStringLiteral("XS1"), QStringLiteral("2014-07-24 09:00:00"), kOperator, 60.2, 60.2, 0, 0);
    addSale(QStringLiteral("XS2"), QStringLiteral("2014-07-24 10:00:00"), kOperator, 50.5, 0, 50.5, 0);
    addSale(QStringLiteral("XS3"), QStringLiteral("2014-07-24 11:00:00"), kOperator, 11.8, 40.2, 0, 12.5);
    addSale(QStringLiteral("XS9"), QStringLiteral("2014-07-24 09:30:00"), kOther, 999, 999, 0, 0);
    // Stamped with the very second of the first sale, which still belongs to the shift. Sold in
    // all are 2 + 1.5 + 1 = 4.5 pieces for 7 + 7.13 + 20 = 34.13; the line of -1 is totalled
    // apart.
    addSoldLine(QStringLiteral("2014-07-24 09:00:00"), kOperator, 2, 7);
    addSoldLine(QStringLiteral("2014-07-24 09:00:00"), kOperator, 1.5, 7.13);
    addSoldLine(QStringLiteral("2014-07-24 11:00:00"), kOperator, 1, 20);
    addSoldLine(QStringLiteral("2014-07-24 10:00:00"), kOperator, -1, -3.5);
    addSoldLine(QStringLiteral("2014-07-24 09:30:00"), kOther, 5, 50);
    // Together with the next row this makes 110 + 50.5 = 160.5 topped up, 100 + 50 = 150 received
    // and 10 + 0.5 = 10.5 given.
    addTopUp(QStringLiteral("2014-07-24 12:00:00"), kOperator, 110, 100, 10);
    addTopUp(QStringLiteral("2014-07-24 13:00:00"), kOperator, 50.5, 50, 0.5);
    addTopUp(QStringLiteral("2014-07-24 12:00:00"), kOther, 1000, 1000, 0);
}

// The receipt expected for addBusyShift, in GBK. The payment totals are rounded to whole units
// with halves going to the even neighbour: 122.5 gives 122, 50.5 gives 50 and 12.5 gives 12. Goods
// and top-ups keep their decimals. The rules of = and _ have no line break after them, so the next
// text follows directly.
QByteArray busyShiftReceipt()
{
    return lb::toGbk(QStringLiteral("          交班小票\r\n"
                                    "================================"
                                    "开班时间：2014-07-24 09:00:00\r\n"
                                    "交班时间：2014-07-24 18:00:00\r\n\r\n"
                                    "交易总笔数：3\r\n"
                                    "交易总金额：122\r\n\r\n"
                                    "交易总现金：100\r\n"
                                    "交易储值卡：12\r\n"
                                    "交易总银联卡：50\r\n")
                     + kUnderscores
                     + QStringLiteral("销售商品总数量：4.5\r\n销售商品总金额：34.13\r\n\r\n"
                                      "退货商品总数量：-1\r\n退货商品总金额：-3.5\r\n\r\n")
                     + kUnderscores + QStringLiteral("会员充值：160.5\r\n实收金额：150\r\n赠送金额：10.5\r\n\r\n")
                     + kUnderscores + QStringLiteral("签名：") + QStringLiteral("\r\n").repeated(7));
}

// One string for each handover, oldest first. NULL is written out as a word, so that a block which
// was not stored can be told from one stored as zero.
QVariantList handoverRows()
{
    QSqlQuery q = lb::Store::run(QStringLiteral("SELECT czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk, xsspsl, xsspje,"
                                                " thspsl, thspje, hycz, hyss, hyzs FROM jbbb ORDER BY jbdate"));
    QVariantList rows;
    while (q.next()) {
        QStringList row;
        // 14 is the number of columns selected above and has to change along with them.
        for (int i = 0; i < 14; ++i)
            row << (q.value(i).isNull() ? QStringLiteral("NULL") : lb::displayText(q.value(i)));
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class ShiftHandoverTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(cups_.start(), qPrintable(cups_.error()));
        // A raw queue passes the bytes on unfiltered, which lets the tests compare a receipt byte
        // for byte with what the sink received.
        QVERIFY2(cups_.addRawQueue(QStringLiteral("receipt"), printer_.port()), qPrintable(cups_.error()));
    }

    void init()
    {
        store_ = std::make_unique<TempStore>();
        dialogs_.clear();
        // Written anew for each test, because one of them puts in the name of a queue that does
        // not exist.
        QVERIFY(lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("receipt")));
        lb::session().currentOperator = kOperator;
        lb::Clock::setFixed(at(18));
    }

    // Drops the old store before init builds the next; the assignment there would otherwise
    // construct the new one while the old one still exists.
    void cleanup() { store_.reset(); }

    void totalsStoresAndPrintsTheShift()
    {
        addBusyShift();

        lb::runShiftHandover();

        QVERIFY(dialogs_.shown.isEmpty());
        // The row is rounded further than the receipt: goods of 4.5 and 34.13 are stored as 4 and
        // 34, the return of -3.5 as -4, again with halves to the even neighbour. Top-ups keep
        // their decimals here too.
        QCOMPARE(handoverRows(),
                 QVariantList{
                     QStringLiteral("张三|2014-07-24 09:00:00|2014-07-24 18:00:00|3|122|100|50|4|34|-1|-4|160.5|150|10.5")});
        const std::optional<QByteArray> job = printer_.takeJob();
        QVERIFY(job);
        // The decoded text is compared first, so that a difference is reported in readable
        // characters; the next line then compares the exact bytes.
        QCOMPARE(lb::fromGbk(*job), lb::fromGbk(busyShiftReceipt()));
        QCOMPARE(*job, busyShiftReceipt());
    }

    // Two of the shop's other methods used in the shift: a line each after the card's, in
    // the order first used; one that came to nothing and another operator's are left out.
    void otherMethodsFollowThePaymentLines()
    {
        addBusyShift();
        // 支付宝 comes first because its row is inserted first, although its sale XS3 is later than
        // XS1 and its method number is the higher one. 微信 adds up to 30.6 + 10 = 40.6, rounded to
        // 41. 代金券 ends at 5 - 5 = 0 and drops out, and XS9 belongs to the other operator.
        TempStore::exec(QStringLiteral("INSERT INTO sale_payment (xsid, method, mc, amount) VALUES ('XS3', 2, '支付宝', 5),"
                                       " ('XS1', 1, '微信', 30.6), ('XS3', 1, '微信', 10), ('XS2', 3, '代金券', 5),"
                                       " ('XS3', 3, '代金券', -5), ('XS9', 1, '微信', 999)"));

        lb::runShiftHandover();

        QByteArray expected = busyShiftReceipt();
        const QByteArray card = lb::toGbk(QStringLiteral("交易总银联卡：50\r\n"));
        // Only these lines are added, right behind the bank card line; the rest of the receipt has
        // to stay as it was.
        expected.insert(expected.indexOf(card) + card.size(),
                        lb::toGbk(QStringLiteral("交易支付宝：5\r\n交易微信：41\r\n")));
        const std::optional<QByteArray> job = printer_.takeJob();
        QVERIFY(job);
        QCOMPARE(lb::fromGbk(*job), lb::fromGbk(expected));
        QCOMPARE(*job, expected);
        // The stored amounts are the rounded ones of the receipt, kept with the operator and the
        // handover time.
        QCOMPARE(TempStore::rows(
                     QStringLiteral("SELECT czy, jbdate, method, mc, amount FROM handover_payment ORDER BY rowid")),
                 (QStringList{"czy=张三 jbdate=2014-07-24 18:00:00 method=2 mc=支付宝 amount=5",
                              "czy=张三 jbdate=2014-07-24 18:00:00 method=1 mc=微信 amount=41"}));
        // The next shift starts without them.
        lb::Clock::setFixed(at(19));
        addSale(QStringLiteral("XS4"), QStringLiteral("2014-07-24 18:30:00"), kOperator, 3, 3, 0, 0);
        lb::runShiftHandover();
        QVERIFY(!lb::fromGbk(*printer_.takeJob()).contains(QStringLiteral("微信")));
    }

    void nextShiftStartsAfterTheHandover()
    {
        addBusyShift();
        lb::runShiftHandover();
        QVERIFY(printer_.takeJob());

        // The clock has moved on but nothing was sold, so the second handover is refused: sales
        // already handed over do not count again.
        lb::Clock::advance(60);
        lb::runShiftHandover();
        QCOMPARE(dialogs_.shown, QStringList{kNoSales});
        QCOMPARE(handoverRows().size(), 1);
        QVERIFY(printer_.receivesNothing());

        // One sale without returns or top-ups: those blocks are neither printed nor stored.
        addSale(QStringLiteral("XS4"), QStringLiteral("2014-07-24 19:00:00"), kOperator, 8, 8, 0, 0);
        addSoldLine(QStringLiteral("2014-07-24 19:00:00"), kOperator, 2, 8);
        lb::Clock::setFixed(at(20));
        lb::runShiftHandover();
        // The shift starts at 19:00 with its own first sale, although the operator's earlier rows
        // are still in the store when addSale rebuilds the record.
        QCOMPARE(handoverRows().value(1),
                 QStringLiteral("张三|2014-07-24 19:00:00|2014-07-24 20:00:00|1|8|8|0|2|8|NULL|NULL|NULL|NULL|NULL"));
        // With goods sold but no returns or top-ups there is a single rule of underscores, before
        // the goods, and the signature follows them without another.
        QCOMPARE(printer_.takeJob().value_or("no job"),
                 lb::toGbk(QStringLiteral("          交班小票\r\n================================"
                                          "开班时间：2014-07-24 19:00:00\r\n交班时间：2014-07-24 20:00:00\r\n\r\n"
                                          "交易总笔数：1\r\n交易总金额：8\r\n\r\n交易总现金：8\r\n交易储值卡：0\r\n"
                                          "交易总银联卡：0\r\n")
                           + kUnderscores + QStringLiteral("销售商品总数量：2\r\n销售商品总金额：8\r\n\r\n签名：")
                           + QStringLiteral("\r\n").repeated(7)));
    }

    // A top-up alone does not make a shift, and neither does a sale by another operator.
    void noSalesNoHandover()
    {
        addSale(QStringLiteral("XS9"), QStringLiteral("2014-07-24 09:30:00"), kOther, 10, 10, 0, 0);
        addTopUp(QStringLiteral("2014-07-24 12:00:00"), kOperator, 110, 100, 10);

        lb::runShiftHandover();

        QCOMPARE(dialogs_.shown, QStringList{kNoSales});
        QVERIFY(handoverRows().isEmpty());
        QVERIFY(printer_.receivesNothing());
    }

    // The printer name points to no queue. The handover still goes through: the row is stored and
    // no message appears.
    void storedEvenWithoutAPrinter()
    {
        QVERIFY(lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("gone")));
        addSale(QStringLiteral("XS1"), QStringLiteral("2014-07-24 09:00:00"), kOperator, 10, 10, 0, 0);

        lb::runShiftHandover();

        QVERIFY(dialogs_.shown.isEmpty());
        QCOMPARE(handoverRows().size(), 1);
        QVERIFY(printer_.receivesNothing());
    }

    // The sale goes in before the table is dropped, since addSale itself rebuilds the shift
    // record. The handover's error then has to reach runAction, which returns false and shows it
    // once, with neither a stored row nor a print job left behind.
    void databaseErrorStoresNothing()
    {
        addSale(QStringLiteral("XS1"), QStringLiteral("2014-07-24 09:00:00"), kOperator, 10, 10, 0, 0);
        TempStore::exec(QStringLiteral("DROP TABLE shift_record"));

        QVERIFY(!lb::runAction(lb::runShiftHandover));

        QCOMPARE(dialogs_.shown.size(), 1);
        QVERIFY2(dialogs_.shown.first().contains(QLatin1String("shift_record")), qPrintable(dialogs_.shown.first()));
        QVERIFY(handoverRows().isEmpty());
        QVERIFY(printer_.receivesNothing());
    }

    // Figures stored before typed figures were bounded (or written by another program):
    // a total that cannot be exact stops the handover instead of storing a wrong one.
    void aTotalBeyondRangeStopsTheHandover_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        // A second figure of 0 still writes a row, but adds nothing to the total. In the last case
        // the total is 5e12 + 5e12 = 1e13.
        QTest::newRow("one top-up of 1e35") << 1e35 << 0.0;
        QTest::newRow("one top-up of -1e35") << -1e35 << 0.0;
        QTest::newRow("two top-ups summing beyond") << 5e12 << 5e12;
    }
    void aTotalBeyondRangeStopsTheHandover()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        addSale(QStringLiteral("XS1"), QStringLiteral("2014-07-24 09:00:00"), kOperator, 10, 10, 0, 0);
        // The helper rebuilds the shift record with these figures outside runAction, so the
        // refusal is expected from the handover and not from the rebuild.
        addTopUp(QStringLiteral("2014-07-24 10:00:00"), kOperator, first, first, 0);
        addTopUp(QStringLiteral("2014-07-24 11:00:00"), kOperator, second, second, 0);

        QVERIFY(!lb::runAction(lb::runShiftHandover));

        QCOMPARE(dialogs_.shown.size(), 1);
        QVERIFY2(dialogs_.shown.first().startsWith(lb::sumOutOfRangeText()), qPrintable(dialogs_.shown.first()));
        QVERIFY(handoverRows().isEmpty());
        QVERIFY(printer_.receivesNothing());
    }

    // Summed in SQL, a long shift still adds up without binary rounding: a thousand
    // lines of 0.1 make exactly 100, where adding doubles gives 99.9999999999986.
    void longShiftSumsExactly()
    {
        {
            // One transaction holds all 3000 rows and as many rebuilds, in place of a commit for
            // each; the block ends it before the totals are read.
            lb::Transaction transaction;
            for (int i = 0; i < 1000; ++i) {
                // One sale a second, from 09:00:00 to 09:16:39, so all of them lie before the
                // handover time passed to totalShift.
                const QString time = at(9).addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                addSale(QStringLiteral("XS%1").arg(i), time, kOperator, 0.1, 0.1, 0, 0);
                addSoldLine(time, kOperator, 0.1, 0.1);
                // Cancels the line above if the two are summed together: the totals must be 100
                // and -100, not 0.
                addSoldLine(time, kOperator, -0.1, -0.1);
            }
            transaction.commit();
        }

        // Looks at the totals before the handover rounds them to whole units, which would hide a
        // small error.
        const std::optional<lb::ShiftTotals> totals = lb::totalShift(kOperator, QStringLiteral("2014-07-24 18:00:00"));

        QVERIFY(totals);
        QCOMPARE(totals->saleCount, 1000);
        QCOMPARE(totals->received, lb::Decimal(100));
        QCOMPARE(totals->cash, lb::Decimal(100));
        QVERIFY(totals->sold && totals->returned);
        QCOMPARE(totals->sold->quantity, lb::Decimal(100));
        QCOMPARE(totals->sold->amount, lb::Decimal(100));
        QCOMPARE(totals->returned->amount, lb::Decimal(-100));
        QVERIFY(!totals->topUps);
    }

    // A shift that paid out more than it took has negative totals: -123.5 becomes -124 in the
    // payment lines and stays -123.5 in the goods block. sold is left unset, so its block is
    // missing and the first rule stands directly before the returns; unlike goods sold alone,
    // returns are followed by another rule.
    void receiptWithReturnsOnly()
    {
        lb::ShiftTotals totals;
        totals.shiftStart = QStringLiteral("2014-07-24 09:00:00");
        totals.handoverTime = QStringLiteral("2014-07-24 18:00:00");
        totals.saleCount = 1;
        totals.received = lb::Decimal::parseOrZero(u"-123.5");
        totals.cash = lb::Decimal::parseOrZero(u"-123.5");
        totals.returned = lb::GoodsTotals{lb::Decimal(-3), lb::Decimal::parseOrZero(u"-123.5")};

        QCOMPARE(lb::buildHandoverReceipt(totals),
                 lb::toGbk(QStringLiteral("          交班小票\r\n================================"
                                          "开班时间：2014-07-24 09:00:00\r\n交班时间：2014-07-24 18:00:00\r\n\r\n"
                                          "交易总笔数：1\r\n交易总金额：-124\r\n\r\n交易总现金：-124\r\n"
                                          "交易储值卡：0\r\n交易总银联卡：0\r\n")
                           + kUnderscores + QStringLiteral("退货商品总数量：-3\r\n退货商品总金额：-123.5\r\n\r\n")
                           + kUnderscores + QStringLiteral("签名：") + QStringLiteral("\r\n").repeated(7)));
    }

private:
    // Members are destroyed in reverse order, so the sink declared here outlives the server whose
    // queue sends to its port.
    lbtest::RawPrinterSink printer_;
    lbtest::CupsServer cups_;
    lbtest::ScriptedDialogs dialogs_;
    std::unique_ptr<TempStore> store_;
};

// This macro creates a QCoreApplication and no QApplication, so nothing run by these tests may
// create a widget.
QTEST_GUILESS_MAIN(ShiftHandoverTest)
#include "tst_shift_handover.moc"
