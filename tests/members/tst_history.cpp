/*
 * Checks the two history tabs of the member window, points changes and top-ups, against a fixed
 * set of records. The records are written straight into the store, the window is opened on them,
 * and a query by period and search text is run through the tab's controls. What the grid then
 * lists is boiled down to short day and card texts for comparison, and for top-ups the footer sums
 * are checked too. The last test makes its records through the window itself.
 */
#include "member_window_fixture.h"

using lbtest::TempStore;
using memberstest::Members;

namespace {

// The balance after the change is passed in and stored as given, not worked out from earlier rows.
// The day is ISO text, which listed() relies on.
void addPointsChange(const QString &card, const QString &name, int change, double after, const QString &day)
{
    TempStore::exec(QStringLiteral("INSERT INTO jfdf (hyid, hymc, jf, ye, rq, czy) VALUES (?, ?, ?, ?, ?, '收银员1')"),
                    {card, name, change, after, day});
}

// The bonus in zs is derived from the amounts: 120 credited for 100 received stores 20. The card
// goes into both hy and hyid, and crq gets the day with a fixed time of ten o'clock.
void addTopUp(const QString &card, const QString &name, const QString &phone, double credited, double received,
              const QString &day)
{
    TempStore::exec(QStringLiteral("INSERT INTO czxf (hy, hyid, hymc, hydh, je, ss, zs, ye, rq, crq, czy)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '收银员1')"),
                    {card, card, name, phone, credited, received, credited - received, day,
                     day + QStringLiteral(" 10:00:00")});
}

// Records over four days; member 8003 has been deleted since, the rest are members.
void addHistory()
{
    addPointsChange(QStringLiteral("8001"), QStringLiteral("张三"), 10, 110, QStringLiteral("2014-07-20"));
    addPointsChange(QStringLiteral("8001"), QStringLiteral("张三"), -30, 80, QStringLiteral("2014-07-22"));
    addPointsChange(QStringLiteral("8002"), QStringLiteral("李四"), 5, 17.5, QStringLiteral("2014-07-22"));
    addPointsChange(QStringLiteral("8003"), QStringLiteral("王五"), 7, 7, QStringLiteral("2014-07-23"));
    // Card 8002 carries the name 张三 here, though its member is 李四. A search by name must therefore
    // match the name kept in the record, not the one in the member table.
    addPointsChange(QStringLiteral("8002"), QStringLiteral("张三"), 1, 18.5, QStringLiteral("2014-07-24"));
    addTopUp(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), 100, 100, QStringLiteral("2014-07-20"));
    addTopUp(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), 120, 100, QStringLiteral("2014-07-22"));
    // The phone of 8002 equals the card number of 8001, so one search text can hit a card in some
    // top-ups and a phone in others.
    addTopUp(QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("8001"), 55.5, 50.5,
             QStringLiteral("2014-07-22"));
    addTopUp(QStringLiteral("8003"), QStringLiteral("王五"), QStringLiteral("137"), 30, 30, QStringLiteral("2014-07-23"));
    addTopUp(QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("8001"), 10, 10, QStringLiteral("2014-07-24"));
    // The members are added for 8001 and 8002 only; 8003 keeps its records without a member, and
    // they must still be listed.
    TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("VIP"),
                         QStringLiteral("0"));
    TempStore::addMember(QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("8001"), QStringLiteral("VIP"),
                         QStringLiteral("0"));
}

// "rq/card" of each listed record, top to bottom.
QStringList listed(Members &m, const QString &tab)
{
    // The tab argument is the common prefix of the control names, so "topUpHistory" reads
    // topUpHistoryGrid. Both columns come from the same rows and match by index.
    const QStringList days = m.column(tab + QStringLiteral("Grid"), QStringLiteral("rq"));
    const QStringList cards = m.column(tab + QStringLiteral("Grid"), QStringLiteral("hyid"));
    QStringList out;
    // Characters 8 and 9 of an ISO date are the day, so 2014-07-22 for card 8001 becomes
    // "22/8001".
    for (int i = 0; i < days.size(); ++i)
        out << days[i].mid(8, 2) + u'/' + cards[i];
    return out;
}

// Sets all three conditions on every call, so nothing is left over from an earlier query.
void query(Members &m, const QString &tab, const QDate &from, const QDate &to, const QString &text)
{
    // The tab must come to the front first, because click() insists that the button is visible.
    m.showTab(tab == QLatin1String("pointsHistory") ? 1 : 2);
    m.setDate(tab + QStringLiteral("From"), from);
    m.setDate(tab + QStringLiteral("To"), to);
    m.type(tab + QStringLiteral("Search"), text);
    m.click(tab + QStringLiteral("SearchButton"));
}

} // namespace

// Showing the window loads both lists, so tests that start from ready-made records write them
// before open().
class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    // No query is run here: the lists must be complete and in date order from the showing alone.
    void showingListsEveryRecord()
    {
        Members m;
        addHistory();
        m.open();
        QCOMPARE(listed(m, QStringLiteral("pointsHistory")),
                 QStringList({"20/8001", "22/8001", "22/8002", "23/8003", "24/8002"}));
        QCOMPARE(listed(m, QStringLiteral("topUpHistory")),
                 QStringList({"20/8001", "22/8001", "22/8002", "23/8003", "24/8002"}));
        // The end date starts at the day of the fixed clock, not at the computer's own date.
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("pointsHistoryTo"))->date(), QDate(2014, 7, 24));
        QStringList captions;
        lb::QueryModel *topUps = m.gridModel(QStringLiteral("topUpHistoryGrid"));
        // Caption positions matter to the footer checks below, which use columns 2, 4 and 5: name,
        // credited and received.
        for (int c = 0; c < topUps->columnCount(); ++c)
            captions << topUps->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions,
                 QStringList({"序号", "会员卡号", "姓名", "电话", "充值", "实收", "赠送", "余额", "操作员", "日期"}));
        QCOMPARE(m.column(QStringLiteral("topUpHistoryGrid"), QStringLiteral("crq")).first(),
                 QStringLiteral("2014-07-20 10:00:00"));
    }

    // Each row runs the test once more on a fresh store, with the period, the search text and the
    // records expected in order.
    void pointsChangesByPeriodAndMember_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        const QDate d20(2014, 7, 20), d22(2014, 7, 22), d23(2014, 7, 23), d24(2014, 7, 24);
        QTest::newRow("one day") << d22 << d22 << "" << QStringList({"22/8001", "22/8002"});
        QTest::newRow("both ends included") << d20 << d22 << "" << QStringList({"20/8001", "22/8001", "22/8002"});
        // Card 8001 also has a change on the 20th. Its absence shows that the period limits the
        // matches by card as well.
        QTest::newRow("card inside the period only") << d22 << d24 << "8001" << QStringList{"22/8001"};
        // The spaces must be trimmed for this to match. It finds two changes of card 8001 and the
        // one of 8002 recorded under the same name.
        QTest::newRow("name") << d20 << d24 << " 张三 " << QStringList({"20/8001", "22/8001", "24/8002"});
        QTest::newRow("deleted member by card") << d20 << d24 << "8003" << QStringList{"23/8003"};
        // A reversed period gives an empty list; the two dates are not swapped.
        QTest::newRow("start after end") << d24 << d20 << "" << QStringList();
        QTest::newRow("phone is not searched here") << d20 << d24 << "138" << QStringList();
        // The quote must reach the query as plain text. If it became part of the SQL, the
        // condition 1=1 would list records.
        QTest::newRow("quote is text") << d20 << d24 << "' OR 1=1 --" << QStringList();
        QTest::newRow("a day without records") << d23.addDays(5) << d23.addDays(9) << "" << QStringList();
    }
    void pointsChangesByPeriodAndMember()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        Members m;
        addHistory();
        m.open();
        query(m, QStringLiteral("pointsHistory"), from, to, text);
        QCOMPARE(listed(m, QStringLiteral("pointsHistory")), records);
    }

    // The search differs from that of the points tab: here card and phone are matched, and the
    // name is not.
    void topUpsByPeriodAndMember_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("credited"); // footer sums
        QTest::addColumn<QString>("received");
        const QDate d20(2014, 7, 20), d22(2014, 7, 22), d24(2014, 7, 24);
        // Credited is 120 + 55.5 + 30 + 10 = 215.5 and received is 100 + 50.5 + 30 + 10 = 190.5.
        QTest::newRow("period") << d22 << d24 << "" << QStringList({"22/8001", "22/8002", "23/8003", "24/8002"}) << "215.5"
                                << "190.5";
        // The two top-ups of card 8001 match by card and the two of 8002 by phone, giving 100 +
        // 120 + 55.5 + 10 = 285.5 credited.
        QTest::newRow("card and another's phone")
            << d20 << d24 << "8001" << QStringList({"20/8001", "22/8001", "22/8002", "24/8002"}) << "285.5"
            << "260.5";
        QTest::newRow("card inside the period") << d20 << d20 << "8001" << QStringList{"20/8001"} << "100"
                                                << "100";
        QTest::newRow("phone") << d20 << d24 << "137" << QStringList{"23/8003"} << "30"
                               << "30";
        // With nothing listed the sums must read "0", not an empty text.
        QTest::newRow("name is not searched here") << d20 << d24 << "张三" << QStringList() << "0"
                                                   << "0";
        QTest::newRow("start after end") << d24 << d22 << "" << QStringList() << "0"
                                         << "0";
    }
    void topUpsByPeriodAndMember()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        QFETCH(QString, credited);
        QFETCH(QString, received);
        Members m;
        addHistory();
        m.open();
        query(m, QStringLiteral("topUpHistory"), from, to, text);
        QCOMPARE(listed(m, QStringLiteral("topUpHistory")), records);
        auto *grid = m.find<lb::DataGrid>(QStringLiteral("topUpHistoryGrid"));
        // The footer under the name column counts the listed records, so it must follow the query
        // just as the sums do.
        QCOMPARE(grid->footerText(2), QString::number(records.size()));
        QCOMPARE(grid->footerText(4), credited);
        QCOMPARE(grid->footerText(5), received);
    }

    void showingAgainResetsTheListsAndKeepsTheStartDates()
    {
        Members m;
        addHistory();
        m.open();
        // press() needs a focus widget, and there is none until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.showTab(1);
        m.setDate(QStringLiteral("pointsHistoryFrom"), QDate(2014, 7, 21));
        m.setDate(QStringLiteral("pointsHistoryTo"), QDate(2014, 7, 22));
        m.type(QStringLiteral("pointsHistorySearch"), QStringLiteral("8002"));
        m.press(Qt::Key_Return); // Enter in the search box queries too
        // Card 8002 has changes on the 22nd and the 24th; the end date cuts off the later one.
        QCOMPARE(listed(m, QStringLiteral("pointsHistory")), QStringList{"22/8002"});
        m.reopen();
        // All five records return, including the one of the 20th, although the start date stays at
        // the 21st. The reload ignores the dates until the next query, while the end date goes
        // back to the clock's day.
        QCOMPARE(listed(m, QStringLiteral("pointsHistory")).size(), 5);
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("pointsHistoryFrom"))->date(), QDate(2014, 7, 21));
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("pointsHistoryTo"))->date(), QDate(2014, 7, 24));
    }

    void aTopUpAndAnExchangeAppearInTheirTabs()
    {
        Members m;
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("VIP"),
                             QStringLiteral("0"));
        m.open();
        // No row is selected beforehand: the only member listed is the one that both panels act
        // on.
        m.click(QStringLiteral("showTopUpButton"));
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("100"));
        m.click(QStringLiteral("topUpConfirm"));
        m.click(QStringLiteral("showExchangeButton"));
        m.type(QStringLiteral("changeEdit"), QStringLiteral("-5"));
        m.click(QStringLiteral("exchangeSave"));
        // The same day as the fixture's fixed clock, which dates the new records; a one-day period
        // is enough to find them.
        const QDate today(2014, 7, 24);
        query(m, QStringLiteral("topUpHistory"), today, today, QStringLiteral("8001"));
        // The top-up is searched by card and the points change by name, so the new change must
        // have been stored with the member's name.
        query(m, QStringLiteral("pointsHistory"), today, today, QStringLiteral("张三"));
        QCOMPARE(listed(m, QStringLiteral("topUpHistory")), QStringList{"24/8001"});
        QCOMPARE(listed(m, QStringLiteral("pointsHistory")), QStringList{"24/8001"});
    }
};

// The generated code for the slots comes from the moc include below, needed because the class
// lives in this source file.
QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
