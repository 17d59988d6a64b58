/*
 * Drives the points side of the members window through its widgets and then checks the database,
 * the message boxes and the list. The exchange tests pick a member, type a change and compare the
 * new balance in hyxx with the record in jfdf. The settings tests save the rate in prt and switch
 * the jf flag of products in spxx. The last test joins the two by making a sale at a till counter
 * with the saved rate and an excluded product. Each test builds its own Members fixture and fills
 * the store before opening the window.
 */
#include "member_window_fixture.h"
#include "till_counter.h"

using lbtest::TempStore;
using memberstest::Members;
using memberstest::rows;

namespace {

// The balance is compared as plain decimal text, so 12.5 and 100.75 are matched exactly, with no
// floating-point tolerance.
QString points(const QString &card)
{
    return TempStore::number(QStringLiteral("SELECT ye FROM hyxx WHERE id = ?"), {card}).toPlainText();
}

// The tests rely on this order and these balances: list row 0 is card 8001 with 100 points, row 1
// is card 8002 with 12.5. The fraction shows that whole-number changes keep the decimals.
void addMembers()
{
    TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("1"));
    TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("VIP"),
                         QStringLiteral("0"), QString(), true, QStringLiteral("100"));
    TempStore::addMember(QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("139"), QStringLiteral("VIP"),
                         QStringLiteral("0"), QString(), true, QStringLiteral("12.5"));
}

void addProducts()
{
    TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3.5"));
    TempStore::addProduct(QStringLiteral("6902"), QStringLiteral("面包"), QStringLiteral("6.25"));
    TempStore::addProduct(QStringLiteral("6903"), QStringLiteral("牛奶"), QStringLiteral("4"));
}

// A column name cannot be bound as an SQL parameter, so it is put into the text; callers pass
// fixed literals. Each product comes back as a string such as "id=6901 f=1", in code order.
QStringList flags(const char *column)
{
    return rows(QStringLiteral("SELECT id, %1 AS f FROM spxx ORDER BY id").arg(QLatin1String(column)));
}

} // namespace

class PointsTest : public QObject {
    Q_OBJECT

private slots:
    // Each record holds the change and the balance after it, for example 12.5 + 10 = 22.5. A
    // balance may go below zero (100 - 150 = -50), and a change of zero still leaves a record.
    void exchange_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("record"); // jf ye
        QTest::newRow("subtract 30 of 100") << 0 << "-30"
                                            << "jf=-30 ye=70";
        QTest::newRow("add 10 to 12.5") << 1 << "10"
                                        << "jf=10 ye=22.5";
        QTest::newRow("zero is recorded") << 0 << "0"
                                          << "jf=0 ye=100";
        QTest::newRow("below zero") << 0 << "-150"
                                    << "jf=-150 ye=-50";
        QTest::newRow("blanks around") << 1 << " 7 "
                                       << "jf=7 ye=19.5";
    }
    void exchange()
    {
        QFETCH(int, row);
        QFETCH(QString, change);
        QFETCH(QString, record);
        Members m;
        addMembers();
        m.open();
        m.select(QStringLiteral("memberGrid"), row);
        m.click(QStringLiteral("showExchangeButton"));
        const QString card = m.text(QStringLiteral("exchangeCard"));
        // Rows count from 0 and cards from 8001, so row 1 must show card 8002.
        QCOMPARE(card, QStringLiteral("800%1").arg(row + 1));
        m.type(QStringLiteral("changeEdit"), change);
        m.click(QStringLiteral("exchangeSave"));
        QCOMPARE(m.boxes.shown, QStringList());
        const QString name = row == 0 ? QStringLiteral("张三") : QStringLiteral("李四");
        // The whole result is compared with a list of one entry, so a second record would fail
        // here as well as a wrong one.
        QCOMPARE(rows(QStringLiteral("SELECT hyid, hymc, jf, ye, rq, czy FROM jfdf")),
                 QStringList{QStringLiteral("hyid=%1 hymc=%2 %3 rq=2014-07-24 czy=收银员1").arg(card, name, record)});
        // The text after "ye=" is the expected balance: "jf=-30 ye=70" gives "70". The same value
        // must then appear in the record, the member's row and the list.
        const QString after = record.section(QStringLiteral("ye="), 1);
        QCOMPARE(points(card), after);
        // The list shows it at once, still on the same member; the change stays typed.
        QCOMPARE(m.list()->currentRecord(), row);
        QCOMPARE(m.column(QStringLiteral("memberGrid"), QStringLiteral("ye"))[row], after);
        QVERIFY(!m.visible(QStringLiteral("exchangePanel")));
        QCOMPARE(m.text(QStringLiteral("changeEdit")), change);
    }

    // The rows separate two refusals. 99999999999 does not fit a 32-bit integer and gets the
    // message for invalid integers, while 10000000 is a valid integer above the limit of
    // 9999999.99. With -10000000 the new balance would be -9999900, which is within the limit, so
    // it is the change itself that must be refused.
    void refusedChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("noMember");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc" << false << QStringLiteral("“abc”不是有效的整数，负数为减。");
        QTest::newRow("fraction") << "1.5" << false << QStringLiteral("“1.5”不是有效的整数，负数为减。");
        QTest::newRow("empty") << "" << false << QStringLiteral("“”不是有效的整数，负数为减。");
        QTest::newRow("too large") << "99999999999" << false << QStringLiteral("“99999999999”不是有效的整数，负数为减。");
        const QString beyond = QStringLiteral("积分超出范围（最大9999999.99）");
        QTest::newRow("beyond range") << "10000000" << false << beyond;
        QTest::newRow("beyond range below zero") << "-10000000" << false << beyond;
        QTest::newRow("no member selected") << "10" << true << QStringLiteral("请先选择会员！");
    }
    void refusedChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, noMember);
        QFETCH(QString, message);
        Members m;
        addMembers();
        m.open();
        m.click(QStringLiteral("showExchangeButton"));
        // The panel is opened while a member is still selected. The search that matches nobody
        // then empties the selection under the open panel, which is the state this row needs.
        if (noMember) {
            m.type(QStringLiteral("searchEdit"), QStringLiteral("nobody"));
            m.click(QStringLiteral("searchButton"));
        }
        m.type(QStringLiteral("changeEdit"), change);
        m.click(QStringLiteral("exchangeSave"));
        QCOMPARE(m.boxes.shown, QStringList{message});
        // A refusal must leave no trace: no record, the old balance, and the panel still open so
        // that the entry can be corrected.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM jfdf")), QStringList{"n=0"});
        QCOMPARE(points(QStringLiteral("8001")), QStringLiteral("100"));
        QVERIFY(m.visible(QStringLiteral("exchangePanel")));
    }

    // The new balance must start from the stored value, not from the one on screen: 108.75 - 8 =
    // 100.75. Working from the displayed 100 would give 92 and lose the points from the sale.
    void thePointsAreReadWhenChanging()
    {
        Members m;
        addMembers();
        m.open();
        m.click(QStringLiteral("showExchangeButton"));
        QCOMPARE(m.text(QStringLiteral("exchangePoints")), QStringLiteral("100"));
        // A sale at the till adds points after the list was loaded.
        TempStore::exec(QStringLiteral("UPDATE hyxx SET ye = 108.75 WHERE id = '8001'"));
        m.type(QStringLiteral("changeEdit"), QStringLiteral("-8"));
        m.click(QStringLiteral("exchangeSave"));
        QCOMPARE(rows(QStringLiteral("SELECT jf, ye FROM jfdf")), QStringList{"jf=-8 ye=100.75"});
        QCOMPARE(points(QStringLiteral("8001")), QStringLiteral("100.75"));
    }

    void aMemberFarDownTheListStaysSelected()
    {
        Members m;
        {
            // The 700 inserts share one transaction, and the block ends it before the window opens
            // and reads the list.
            lb::Transaction transaction;
            // The number is padded to three digits, giving cards 9001 to 9700. With equal lengths,
            // text order and number order agree, so row 600 is card 9601.
            for (int i = 1; i <= 700; ++i)
                TempStore::addMember(QStringLiteral("9%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i),
                                     QString(), QStringLiteral("VIP"), QStringLiteral("0"), QString(), true,
                                     QStringLiteral("5"));
            transaction.commit();
        }
        m.open();
        // Row 600 has to be loaded before it can be selected, so the list is fetched that far
        // first.
        m.list()->fetchThrough(600); // scrolled down
        m.select(QStringLiteral("memberGrid"), 600);
        m.click(QStringLiteral("showExchangeButton"));
        QCOMPARE(m.text(QStringLiteral("exchangeCard")), QStringLiteral("9601"));
        m.type(QStringLiteral("changeEdit"), QStringLiteral("3"));
        m.click(QStringLiteral("exchangeSave"));
        QCOMPARE(points(QStringLiteral("9601")), QStringLiteral("8"));
        // Saving refreshes the list, and the refreshed list must again reach row 600 and keep the
        // selection there. Row, card and displayed points (5 + 3 = 8) are checked separately,
        // because the row number alone could point at another member.
        QCOMPARE(m.list()->currentRecord(), 600);
        QCOMPARE(m.window->members().selectedCard(), QStringLiteral("9601"));
        QCOMPARE(m.column(QStringLiteral("memberGrid"), QStringLiteral("ye"))[600], QStringLiteral("8"));
    }

    // The selection moves while the panel is already open, so its card, name and points must be
    // refreshed by the selection change and not just by the button.
    void theExchangePanelFollowsTheSelection()
    {
        Members m;
        addMembers();
        m.open();
        m.click(QStringLiteral("showExchangeButton"));
        m.select(QStringLiteral("memberGrid"), 1);
        QCOMPARE(m.text(QStringLiteral("exchangeCard")), QStringLiteral("8002"));
        QCOMPARE(m.text(QStringLiteral("exchangeName")), QStringLiteral("李四"));
        QCOMPARE(m.text(QStringLiteral("exchangePoints")), QStringLiteral("12.5"));
    }

    void thePointsRate()
    {
        Members m;
        m.open();
        m.click(QStringLiteral("pointsSettingsButton"));
        QVERIFY(m.visible(QStringLiteral("pointsPanel")));
        QCOMPARE(m.text(QStringLiteral("rateEdit")), QStringLiteral("1"));
        m.type(QStringLiteral("rateEdit"), QStringLiteral("abc"));
        m.click(QStringLiteral("pointsSave"));
        QCOMPARE(m.boxes.shown, QStringList{"积分比例必须是数字！"});
        QVERIFY(m.visible(QStringLiteral("pointsPanel")));
        QCOMPARE(rows(QStringLiteral("SELECT jf FROM prt")), QStringList{"jf=1"});
        m.type(QStringLiteral("rateEdit"), QStringLiteral("1e35"));
        m.click(QStringLiteral("pointsSave"));
        // The fixture collects messages over the whole test, so the second refusal is seen as a
        // list of two. 1e35 does parse as a number and is turned down for its range instead.
        QCOMPARE(m.boxes.shown, QStringList({"积分比例必须是数字！", "比例超出范围（最大9999999.99）"}));
        QVERIFY(m.visible(QStringLiteral("pointsPanel")));
        QCOMPARE(rows(QStringLiteral("SELECT jf FROM prt")), QStringList{"jf=1"});
        // Blanks around the number are accepted, and the stored rate is 0.5 without them.
        m.type(QStringLiteral("rateEdit"), QStringLiteral(" 0.5 "));
        m.click(QStringLiteral("pointsSave"));
        QVERIFY(!m.visible(QStringLiteral("pointsPanel")));
        QCOMPARE(rows(QStringLiteral("SELECT jf FROM prt")), QStringList{"jf=0.5"});
        // Opening the panel again shows the stored rate without the blanks that were typed, so the
        // box is filled afresh and not left as it was.
        m.click(QStringLiteral("pointsSettingsButton"));
        QCOMPARE(m.text(QStringLiteral("rateEdit")), QStringLiteral("0.5"));
    }

    // The shop settings row may be missing (an old store): the rate makes it.
    void thePointsRateWithoutASettingsRow()
    {
        Members m;
        // The row is deleted before the window opens, so neither opening the window nor showing
        // the panel may depend on it.
        TempStore::exec(QStringLiteral("DELETE FROM prt"));
        m.open();
        m.click(QStringLiteral("pointsSettingsButton"));
        m.type(QStringLiteral("rateEdit"), QStringLiteral("2"));
        m.click(QStringLiteral("pointsSave"));
        QCOMPARE(m.boxes.shown, QStringList());
        QVERIFY(!m.visible(QStringLiteral("pointsPanel")));
        // One entry in the result means that saving inserted a single row; an update alone would
        // have matched nothing and stored nothing.
        QCOMPARE(rows(QStringLiteral("SELECT jf FROM prt")), QStringList{"jf=2"});
        m.click(QStringLiteral("pointsSettingsButton"));
        QCOMPARE(m.text(QStringLiteral("rateEdit")), QStringLiteral("2"));
    }

    void productsThatEarnNoPoints()
    {
        Members m;
        addProducts();
        m.open();
        // Key presses go to the widget with the focus, which needs an active window. Without this
        // wait the Enter press below could get lost.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.click(QStringLiteral("pointsSettingsButton"));
        m.click(QStringLiteral("pointsAdd"));
        // The code box is still empty here. This is the one message the test expects, so later
        // checks compare the count with 1.
        QCOMPARE(m.boxes.shown, QStringList{"货号不能为空！"});
        m.type(QStringLiteral("pointsCode"), QStringLiteral(" 6901 "));
        m.click(QStringLiteral("pointsAdd"));
        QCOMPARE(m.column(QStringLiteral("pointsGrid"), QStringLiteral("id")), QStringList{"6901"});
        QCOMPARE(m.column(QStringLiteral("pointsGrid"), QStringLiteral("spmc")), QStringList{"可乐"});
        QCOMPARE(m.text(QStringLiteral("pointsCode")), QStringLiteral(" 6901 ")); // kept
        // Enter in the code box adds to this list, not to the discount list.
        m.type(QStringLiteral("pointsCode"), QStringLiteral("6903"));
        m.press(Qt::Key_Return);
        QCOMPARE(m.column(QStringLiteral("pointsGrid"), QStringLiteral("id")), QStringList({"6901", "6903"}));
        // The zk flags belong to the discount list. All of them still being 1 proves that Enter
        // did not reach that list's add action.
        QCOMPARE(flags("zk"), QStringList({"id=6901 f=1", "id=6902 f=1", "id=6903 f=1"}));
        m.type(QStringLiteral("pointsCode"), QStringLiteral("7777")); // no such product: nothing, no message
        m.click(QStringLiteral("pointsAdd"));
        QCOMPARE(m.boxes.shown.size(), 1);
        // A jf flag of 0 takes a product out of earning points, and 1 lets it earn. The flags
        // change as soon as a product is added, without pressing the panel's save button.
        QCOMPARE(flags("jf"), QStringList({"id=6901 f=0", "id=6902 f=1", "id=6903 f=0"}));

        // Row 1 is 6903, the second product added. Removing it from the list sets its flag back to
        // 1 and leaves 6901 excluded.
        m.select(QStringLiteral("pointsGrid"), 1);
        m.click(QStringLiteral("pointsRemove"));
        QCOMPARE(m.column(QStringLiteral("pointsGrid"), QStringLiteral("id")), QStringList{"6901"});
        QCOMPARE(flags("jf"), QStringList({"id=6901 f=0", "id=6902 f=1", "id=6903 f=1"}));
        // The unknown code again adds nothing. With 6902 added after it, the list holds two
        // products when it is cleared, so clearing has to restore more than one flag.
        m.click(QStringLiteral("pointsAdd")); // 7777 still typed
        m.type(QStringLiteral("pointsCode"), QStringLiteral("6902"));
        m.click(QStringLiteral("pointsAdd"));
        m.click(QStringLiteral("pointsClear"));
        QCOMPARE(m.column(QStringLiteral("pointsGrid"), QStringLiteral("id")), QStringList());
        QCOMPARE(flags("jf"), QStringList({"id=6901 f=1", "id=6902 f=1", "id=6903 f=1"}));
        // With the list empty, "删除" does nothing.
        m.click(QStringLiteral("pointsRemove"));
        QCOMPARE(m.boxes.shown.size(), 1);
    }

    // Follows the settings through to a sale. The exclusion is stored by the add button and the
    // rate of 2 by the save button, so both are needed before the till is used.
    void anExcludedProductEarnsNothingAtTheTill()
    {
        Members m;
        addMembers();
        addProducts();
        m.open();
        m.click(QStringLiteral("pointsSettingsButton"));
        m.type(QStringLiteral("pointsCode"), QStringLiteral("6901"));
        m.click(QStringLiteral("pointsAdd"));
        m.type(QStringLiteral("rateEdit"), QStringLiteral("2"));
        m.click(QStringLiteral("pointsSave"));

        memberstest::TillCounter till;
        QVERIFY(till.attach(QStringLiteral("8002")));
        till.scan(QStringLiteral("6901"));
        till.scan(QStringLiteral("6902"));
        till.post();
        // 6901 costs 3.5 and is excluded, so only 6902 counts. Had both earned points, the balance
        // would be 32.
        QCOMPARE(points(QStringLiteral("8002")), QStringLiteral("25")); // 12.5 + 6.25 x 2
    }
};

QTEST_MAIN(PointsTest)
#include "tst_points.moc"
