/*
 * Settles sales through the dialog from short scripts of cashier steps and reads the tables
 * afterwards. A posting moves the operator's parked lines from posxssp to lsxssp under the sale's
 * number, adds a row to posxsd, adjusts the stock in spxx and updates the member in hyxx; then the
 * till is emptied for the next sale. Data tables list payments that go through and settles that
 * are refused, and snapshot() shows that a refusal changes none of these tables. A trigger that
 * aborts an insert plays the failing database, after which the same sale is settled again.
 */
#include "checkout_fixture.h"

#include "core/password_hash.h"
#include "store/config_file.h"

#include <QSignalSpy>

using checkouttest::Checkout;
using checkouttest::kOperator;
using checkouttest::kOtherOperator;
using checkouttest::rows;
using lbtest::TempStore;

namespace {

// XS, the date and minute of the fixture's clock, 2014-07-24 15:30, then a four-digit counter. The
// clock stands still, so the following number differs in the counter alone.
const QString kFirstNumber = QStringLiteral("XS14072415300001");
const QString kNextNumber = QStringLiteral("XS14072415300002");
const QString kPassword = QStringLiteral("246");

// The steps a cashier takes, separated by ";": "type EditN text", "enter", "click Name",
// "password text" (the answer to the next password box).
void act(Checkout &till, const QString &script)
{
    // Steps run in order, and an answer has to be queued before the step that opens the password
    // box. "password" without a text queues an empty answer that is confirmed, which differs from
    // queuing none, the cancelled case.
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        // trimmed() removes the space after each semicolon, without which words[0] would be empty.
        // A text is a single word, since the step is split at spaces.
        const QStringList words = step.trimmed().split(u' ');
        if (words[0] == QLatin1String("type"))
            till.type(qPrintable(words[1]), words.value(2));
        else if (words[0] == QLatin1String("enter"))
            till.press(Qt::Key_Return);
        else if (words[0] == QLatin1String("click"))
            till.click(qPrintable(words[1]));
        else if (words[0] == QLatin1String("password"))
            till.boxes.inputs.enqueue({true, words.value(1)});
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Every table a posting may touch, for comparing before and after.
QStringList snapshot()
{
    QStringList all;
    for (const char *table : {"posxssp", "posxsd", "lsxssp", "spxx", "hyxx"})
        all << QString::fromLatin1(table) + QStringLiteral(": ")
                   + rows(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).join(QStringLiteral(" | "));
    return all;
}

} // namespace

class SalePostingTest : public QObject {
    Q_OBJECT

private slots:
    // Lines are "product price quantity" separated by ","; the products exist with stock 10
    // and cost 2. member: "" or "balance" (card 8001, password kPassword).
    void payments_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("sale");          // posxsd without id, xsrq, czy, cbje
        QTest::addColumn<QString>("stock");         // spxx.kc of products 1, 2
        QTest::addColumn<QString>("storedBalance"); // hyxx.zhje afterwards
        // 50 + 43.5 = 93.5. xj keeps the 100 handed over, not the 93.5 due, and the change of 6.5
        // is in none of these columns.
        QTest::newRow("cash with change") << "1 50 1,2 43.5 1"
                                          << ""
                                          << "type Edit1 100; enter; enter"
                                          << "yfje=93.5 sfje=93.5 yhje=0 xj=100 xyk=0 czk=0 zffs=2 djj=0 hy= hymc="
                                          << "9 9"
                                          << "";
        // Paying 90 of 93.5 is accepted: the missing 3.5 is stored as yhje, and sfje falls to 90.
        QTest::newRow("shortfall as discount") << "1 50 1,2 43.5 1"
                                               << ""
                                               << "type Edit1 90; enter; enter"
                                               << "yfje=93.5 sfje=90 yhje=3.5 xj=90 xyk=0 czk=0 zffs=2 djj=0 hy= hymc="
                                               << "9 9"
                                               << "";
        // Clicking Edit6 is enough to move the whole amount from cash to xyk.
        QTest::newRow("bank card") << "1 50 1,2 43.5 1"
                                   << ""
                                   << "click Edit6; enter; enter"
                                   << "yfje=93.5 sfje=93.5 yhje=0 xj=0 xyk=93.5 czk=0 zffs=2 djj=0 hy= hymc="
                                   << "9 9"
                                   << "";
        // The balance of 100 covers the 80, so czk takes it all without typing and 20 remains. The
        // password waits in the queue until the settle asks for it.
        QTest::newRow("stored value with password")
            << "1 40 2"
            << "100"
            << "password 246; enter; enter"
            << "yfje=80 sfje=80 yhje=0 xj=0 xyk=0 czk=80 zffs=2 djj=0 hy=8001 hymc=会员8001"
            << "8 10"
            << "20";
        // 80 = 50 from the balance + 10 by card + 20 in cash. The first Enter does not settle yet,
        // so the password can still be queued between the two.
        QTest::newRow("mixed stored, cash and card")
            << "1 40 2"
            << "50"
            << "type Edit6 10; type Edit1 20; enter; password 246; enter"
            << "yfje=80 sfje=80 yhje=0 xj=20 xyk=10 czk=50 zffs=2 djj=0 hy=8001 hymc=会员8001"
            << "8 10"
            << "0";
        // The balance of 50 is used in full and 50 in cash comes on top. 20 of that is change, so
        // xj reads 50 while sfje stays at 80.
        QTest::newRow("mixed with change") << "1 40 2"
                                           << "50"
                                           << "type Edit1 50; enter; password 246; enter"
                                           << "yfje=80 sfje=80 yhje=0 xj=50 xyk=0 czk=50 zffs=2 djj=0 hy=8001 hymc=会员8001"
                                           << "8 10"
                                           << "0";
        // Button2 cuts 11.75 x 2 = 23.5 down to 23, and the half goes to yhje.
        QTest::newRow("rounding off") << "1 11.75 2"
                                      << ""
                                      << "click Button2; click Button1"
                                      << "yfje=23.5 sfje=23 yhje=0.5 xj=23 xyk=0 czk=0 zffs=2 djj=0 hy= hymc="
                                      << "8 10"
                                      << "";
        // 10 - 4 = 6 is due. Stock falls by the quantity sold, so the line of -1 raises product 2
        // from 10 to 11.
        QTest::newRow("a return line raises the stock") << "1 10 1,2 4 -1"
                                                        << ""
                                                        << "enter; enter"
                                                        << "yfje=6 sfje=6 yhje=0 xj=6 xyk=0 czk=0 zffs=2 djj=0 hy= hymc="
                                                        << "9 11"
                                                        << "";
        // In binary floating point 0.1 + 0.2 does not equal 0.3; here the parts have to balance
        // exactly.
        QTest::newRow("cents that sum exactly") << "1 0.1 1,2 0.2 1"
                                                << ""
                                                << "type Edit6 0.2; type Edit1 0.1; enter; enter"
                                                << "yfje=0.3 sfje=0.3 yhje=0 xj=0.1 xyk=0.2 czk=0 zffs=2 djj=0 hy= hymc="
                                                << "9 9"
                                                << "";
    }
    void payments()
    {
        QFETCH(QString, lines);
        QFETCH(QString, member);
        QFETCH(QString, script);
        QFETCH(QString, sale);
        QFETCH(QString, stock);
        QFETCH(QString, storedBalance);
        Checkout till;
        TempStore::addProduct("1", "商品1", "1", true, true, "2");
        TempStore::addProduct("2", "商品2", "1", true, true, "2");
        TempStore::exec("UPDATE spxx SET kc = 10");
        for (const QString &line : lines.split(u',')) {
            const QStringList l = line.split(u' ');
            Checkout::addLine(l[0], l[1], l[2], true, 2);
        }
        if (!member.isEmpty()) {
            TempStore::addMember("8001", "会员8001", "139", "", member, kPassword);
            till.attachMember("8001", member,
                              lb::Decimal::parseOrZero(member).isZero()
                                  ? QString()
                                  : TempStore::scalar("SELECT mm FROM hyxx").toString());
        }
        QVERIFY(till.open());
        act(till, script);
        // Looks for texts with 付款, a word found in the refusals of an unbalanced payment and of
        // stored value without a member.
        QCOMPARE(till.boxes.shown.filter(QStringLiteral("付款")), QStringList());
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(rows("SELECT yfje, sfje, yhje, xj, xyk, czk, zffs, djj, hy, hymc FROM posxsd"), QStringList{sale});
        QCOMPARE(rows("SELECT id, czy, xsrq FROM posxsd"),
                 QStringList{"id=" + kFirstNumber + " czy=" + kOperator + " xsrq=2014-07-24 15:30:05"});
        QCOMPARE(QStringList({TempStore::number("SELECT kc FROM spxx WHERE id = '1'").toPlainText(),
                              TempStore::number("SELECT kc FROM spxx WHERE id = '2'").toPlainText()})
                     .join(u' '),
                 stock);
        if (!storedBalance.isEmpty())
            QCOMPARE(TempStore::number("SELECT zhje FROM hyxx").toPlainText(), storedBalance);
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxssp").toInt(), 0);
    }

    void linesAreCopiedUnderTheSaleNumber()
    {
        Checkout till;
        TempStore::addProduct("1", "商品1", "3.5");
        // The cost is 1.25 x 2 = 2.5. The next line has no cost set and counts as 0, so cbje of
        // the sale stays at 2.5.
        Checkout::addLine("1", "3.5", "2", true, QVariant(1.25));
        Checkout::addLine("9", "4", "1", false, QVariant());         // no longer in spxx, cost not set
        Checkout::addLine("1", "3.5", "5", true, 1, kOtherOperator); // parked by another operator
        QVERIFY(till.open());
        QCOMPARE(till.sale.number(), kFirstNumber);
        act(till, "enter; enter");
        // zje stands at the price of one unit, 3.5, while zhje is the line's amount, 3.5 x 2 = 7.
        QCOMPARE(rows("SELECT xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, xsrq FROM lsxssp ORDER BY spid"),
                 (QStringList{"xsid=" + kFirstNumber + " dj=3.5 spid=1 sl=2 zje=3.5 czy=" + kOperator
                                  + " dzl=1 zhje=7 spmc=商品1 lbid=3 cbj=1.25 xsrq=2014-07-24 15:30:05",
                              "xsid=" + kFirstNumber + " dj=4 spid=9 sl=1 zje=4 czy=" + kOperator
                                  + " dzl=1 zhje=4 spmc=商品9 lbid=3 cbj=0 xsrq=2014-07-24 15:30:05"}));
        QCOMPARE(rows("SELECT id, cbje, yfje FROM posxsd"), QStringList{"id=" + kFirstNumber + " cbje=2.5 yfje=11"});
        // Stock started at 0 and may fall below it. Product 9 has no row in spxx, and selling it
        // must not create one.
        QCOMPARE(TempStore::number("SELECT kc FROM spxx").toPlainText(), QStringLiteral("-2"));
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM spxx").toInt(), 1);
        // Only this operator's lines are emptied.
        QCOMPARE(rows("SELECT czy, sl FROM posxssp"), QStringList{"czy=" + kOtherOperator + " sl=5"});
    }

    void tillIsResetForTheNextSale()
    {
        Checkout till;
        TempStore::addMember("8001", "会员8001", "139", "", "100");
        Checkout::addLine("1", "40", "2");
        till.attachMember("8001", "100");
        QVERIFY(till.open());
        QSignalSpy closed(&till.dialog, &QDialog::accepted);
        // 30 from the balance and 60 in cash make 90 for a total of 80. The member was added
        // without a password, so the empty answer is accepted.
        act(till, "type Edit7 30; type Edit4 note; type Edit1 60; enter; password; enter");
        QCOMPARE(closed.count(), 1);
        QCOMPARE(till.sale.totalText(), QStringLiteral("0"));
        QCOMPARE(till.sale.number(), kNextNumber);
        QCOMPARE(till.sale.lines()->recordCount(), 0);
        QVERIFY(!till.sale.member().attached);
        QCOMPARE(till.sale.member().cardNumber, QString());
        QCOMPARE(till.sale.member().balance, QString());
        // Edit1 keeps the 60 handed over while the other fields listed go back to their starting
        // values, which for Edit8 is 1 and not 0.
        const QStringList after = {"Edit1=60", "Edit2=0", "Edit3=0", "Edit4=", "Edit6=0", "Edit7=0", "Edit8=1"};
        for (const QString &field : after) {
            const QStringList pair = field.split(u'=');
            QCOMPARE(till.text(qPrintable(pair[0])), pair[1]);
        }
        QCOMPARE(rows("SELECT xj, czk, sfje FROM posxsd"), QStringList{"xj=60 czk=30 sfje=80"});
        QCOMPARE(TempStore::number("SELECT zhje FROM hyxx").toPlainText(), QStringLiteral("70"));
    }

    void pointsReplaceTheLastSaleAndAddToTheBalance()
    {
        Checkout till;
        // The rate is 0.5 points per unit of money. The first sale earns 10 x 0.5 = 5, as the line
        // of 4 is marked as earning none: jf becomes 5 and ye 7 + 5 = 12.
        TempStore::exec("UPDATE prt SET jf = 0.5");
        TempStore::addMember("8001", "会员8001", "139", "", "0", QString(), true, "7");
        Checkout::addLine("1", "10", "1", true);
        Checkout::addLine("2", "4", "1", false);
        till.attachMember("8001", "0");
        QVERIFY(till.open());
        act(till, "enter; enter");
        QCOMPARE(till.boxes.shown, QStringList()); // stored value "0": no password asked
        QCOMPARE(rows("SELECT jf, ye, zhje, zje FROM hyxx"), QStringList{"jf=5 ye=12 zhje=0 zje=0"});

        Checkout::addLine("3", "1.5", "2.5", true); // 3.75 x 0.5: points are not rounded
        Checkout::addLine("4", "0.25", "1", true, QVariant(), kOtherOperator);
        till.attachMember("8001", "0");
        QVERIFY(till.open());
        act(till, "enter; enter");
        // jf is replaced by this sale's 1.875 while ye grows from 12 to 13.875. The other
        // operator's line of 0.25 earns nothing, as it is not part of the sale.
        QCOMPARE(rows("SELECT jf, ye FROM hyxx"), QStringList{"jf=1.875 ye=13.875"});
        QCOMPARE(rows("SELECT id FROM posxsd ORDER BY id"), (QStringList{"id=" + kFirstNumber, "id=" + kNextNumber}));
        QCOMPARE(rows("SELECT DISTINCT xsid FROM lsxssp WHERE spid = '3'"), QStringList{"xsid=" + kNextNumber});
    }

    void refusedSettleWritesNothing_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "100"
                                        << "password 135; enter; enter"
                                        << "密码不正确！";
        // With no answer queued the password box counts as cancelled, and the message is the same
        // as for a wrong password.
        QTest::newRow("cancelled password") << "100"
                                            << "enter; enter"
                                            << "密码不正确！";
        QTest::newRow("stored value without member") << ""
                                                     << "type Edit7 10; type Edit1 0; enter; enter"
                                                     << "没有输入会员，您不能使用储值卡付款！";
        // The password is right here, so the refusal rests on 120 against a balance of 100.
        QTest::newRow("balance too low") << "100"
                                         << "type Edit7 120; password 246; enter; enter"
                                         << "您的储值卡余额不足！";
        // The line comes to 50 x 2 = 100, and 0.9 of it is 90: the payment is off by 10, which the
        // message gives with its sign.
        QTest::newRow("payment not balanced") << ""
                                              << "type Edit8 0.9; enter; enter"
                                              << "付款金额不正确！-10.00";
    }
    void refusedSettleWritesNothing()
    {
        QFETCH(QString, member);
        QFETCH(QString, script);
        QFETCH(QString, message);
        Checkout till;
        Checkout::addLine("1", "50", "2");
        if (!member.isEmpty()) {
            TempStore::addMember("8001", "会员8001", "139", "", member, kPassword);
            till.attachMember("8001", member, TempStore::scalar("SELECT mm FROM hyxx").toString());
        }
        QVERIFY(till.open());
        // Taken after open(), so the comparison covers the settle alone.
        const QStringList before = snapshot();
        act(till, script);
        // value() returns an empty string when no box was shown, so the comparison fails instead
        // of reading outside the list.
        QCOMPARE(till.boxes.shown.value(till.boxes.shown.size() - 1), message);
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(snapshot(), before);
        QCOMPARE(till.sale.lines()->recordCount(), 1);
    }

    void databaseFailureLeavesEverythingAsItWas()
    {
        Checkout till;
        TempStore::exec("UPDATE prt SET jf = 1");
        TempStore::addProduct("1", "商品1", "50");
        TempStore::addMember("8001", "会员8001", "139", "", "100");
        Checkout::addLine("1", "40", "2");
        Checkout::addLine("1", "1", "1", true, QVariant(), kOtherOperator);
        till.attachMember("8001", "100");
        // The insert into posxsd aborts while the posting is under way; whatever it wrote to other
        // tables before that has to be undone.
        TempStore::exec("CREATE TRIGGER fail_sale BEFORE INSERT ON posxsd BEGIN SELECT RAISE(ABORT, 'boom'); END");
        QVERIFY(till.open());
        const QStringList before = snapshot();
        const QString number = till.sale.number();
        act(till, "type Edit7 30; type Edit1 50; enter; password; enter");
        QCOMPARE(till.boxes.shown.size(), 2);
        QVERIFY2(till.boxes.shown.last().contains(QStringLiteral("boom")), qPrintable(till.boxes.shown.last()));
        QCOMPARE(snapshot(), before);
        QVERIFY(till.dialog.isVisible());
        // The till may be emptied only once the store has taken the sale: lines, member, number
        // and amounts must survive so that settling can be repeated.
        QCOMPARE(till.sale.lines()->recordCount(), 1);
        QCOMPARE(till.sale.totalText(), QStringLiteral("80"));
        QVERIFY(till.sale.member().attached);
        QCOMPARE(till.sale.number(), number);
        QCOMPARE(till.text("Edit7"), QStringLiteral("30"));
        QCOMPARE(till.text("Edit1"), QStringLiteral("50"));

        // Mended, the same settle goes through.
        TempStore::exec("DROP TRIGGER fail_sale");
        till.boxes.clear();
        // The first answer was used up, so another is queued. The rate of 1 gives 80 points on 80,
        // and the 30 is taken from the balance once: 100 - 30 = 70.
        act(till, "password; click Button1");
        QVERIFY(!till.dialog.isVisible());
        // The failed attempt did not use up its number; the sale is stored under the one shown
        // before.
        QCOMPARE(rows("SELECT id, xj, czk FROM posxsd"), QStringList{"id=" + number + " xj=50 czk=30"});
        QCOMPARE(rows("SELECT jf, ye, zhje FROM hyxx"), QStringList{"jf=80 ye=80 zhje=70"});
    }

    void receiptSwitchedOnStillPosts()
    {
        Checkout till;
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("-1"));
        // Receipts are on but no queue is named. The sale is posted all the same and no box
        // interrupts it.
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QString());
        Checkout::addLine("1", "5", "1");
        QVERIFY(till.open());
        act(till, "enter; enter");
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxsd").toInt(), 1);
        QCOMPARE(till.boxes.shown, QStringList());
    }
};

QTEST_MAIN(SalePostingTest)
#include "tst_posting.moc"
