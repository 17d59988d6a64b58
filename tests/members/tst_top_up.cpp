/*
 * Tests topping up a member's stored value, from the amounts typed in the panel to the stored
 * record and the bytes that reach the printer. A private CUPS server with a raw queue feeds a sink
 * that the tests read, so receipts are compared as sent. The server and the sink live as long as
 * the test object, while each test makes its own window and store. openTopUp() brings a test to
 * the shown panel with the printer configured. The balance must be right whether the receipt
 * prints or not.
 */
#include "member_window_fixture.h"

#include "core/gbk.h"
#include "store/config_file.h"
#include "support/cups_server.h"

#include <QLabel>
#include <cups/cups.h>

using lbtest::TempStore;
using memberstest::Members;
using memberstest::rows;

namespace {

// The same name is given to the CUPS queue and written to the settings as the printer. The two
// must match for a receipt to arrive.
const QString kQueue = QStringLiteral("receipts");

// Row i - 1 of the list is card 800i, and each member starts with 20.5. The tests use at most six
// members, so the number stays a single digit and the cards keep their order.
void addMembers(int count)
{
    for (int i = 1; i <= count; ++i)
        TempStore::addMember(QStringLiteral("800%1").arg(i), QStringLiteral("会员%1").arg(i),
                             QStringLiteral("1380000000%1").arg(i), QStringLiteral("VIP"), QStringLiteral("20.5"));
}

// Gives one line for each record and an empty string when there is none, which is how the refusal
// tests check that nothing was stored.
QString topUps()
{
    return rows(QStringLiteral("SELECT hy, hyid, hymc, hydh, je, ss, zs, ye, rq, crq, czy FROM czxf")).join(u'\n');
}

QString balance(const QString &card)
{
    return TempStore::number(QStringLiteral("SELECT zhje FROM hyxx WHERE id = ?"), {card}).toPlainText();
}

// The titles of the jobs the queue has seen, oldest first.
QStringList jobTitles()
{
    cups_job_t *jobs = nullptr;
    // Asks for the jobs of all users and in all states, so a job that has already finished is
    // still found.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QStringList titles;
    // Putting each title in front reverses the order in which CUPS returned the jobs. The titles
    // are copied into QStrings before the job array is freed.
    for (int i = 0; i < count; ++i)
        titles.prepend(QString::fromUtf8(jobs[i].title));
    cupsFreeJobs(count, jobs);
    return titles;
}

} // namespace

// Printing is shared by the whole class, so tests must leave the server running and the queue
// usable for the next one.
class TopUpTest : public QObject {
    Q_OBJECT

    lbtest::CupsServer cups;
    lbtest::RawPrinterSink printer;

    // The window open on the members, the top-up panel shown for the member on `row`.
    void openTopUp(Members &m, int row)
    {
        m.open();
        // The printer is set after the window has opened, so these tests also need the setting to
        // be read later than that, when a receipt is printed.
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), kQueue);
        m.select(QStringLiteral("memberGrid"), row);
        m.click(QStringLiteral("showTopUpButton"));
        QVERIFY(m.visible(QStringLiteral("topUpPanel")));
    }

private slots:
    // The server must be running before the queue can be added, and the queue needs the sink's
    // port. If either step fails, the class's tests do not run.
    void initTestCase()
    {
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addRawQueue(kQueue, printer.port()), qPrintable(cups.error()));
    }
    // Runs after each test and data row, so a job left in the queue cannot be taken for the
    // receipt of the next one.
    void cleanup() { cups.cancelAllJobs(); }

    // In each record zs = je - ss and ye = 20.5 + je. For the bonus row that is 120 - 100 = 20 and
    // 20.5 + 120 = 140.5. The bonus turns negative when less is credited than was received.
    void topUpWithItsReceipt_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("credited"); // empty: left as copied
        QTest::addColumn<QString>("record");   // je ss zs ye
        QTest::addColumn<QString>("receipt");  // the amount lines
        QTest::newRow("as copied") << "100"
                                   << ""
                                   << "je=100 ss=100 zs=0 ye=120.5"
                                   << "充值金额：100元\r\n实收现金：100元\r\n赠送：0元\r\n\r\n余额：120.5元";
        QTest::newRow("bonus") << "100"
                               << "120"
                               << "je=120 ss=100 zs=20 ye=140.5"
                               << "充值金额：120元\r\n实收现金：100元\r\n赠送：20元\r\n\r\n余额：140.5元";
        QTest::newRow("negative bonus") << "120"
                                        << "100"
                                        << "je=100 ss=120 zs=-20 ye=120.5"
                                        << "充值金额：100元\r\n实收现金：120元\r\n赠送：-20元\r\n\r\n余额：120.5元";
        // The record drops the trailing zero (55.5), while the receipt prints the amount as typed
        // but without the blanks around it (55.50 and 50.5).
        QTest::newRow("decimals") << " 50.5 "
                                  << "55.50"
                                  << "je=55.5 ss=50.5 zs=5 ye=76"
                                  << "充值金额：55.50元\r\n实收现金：50.5元\r\n赠送：5元\r\n\r\n余额：76元";
        // In binary floating point 0.3 - 0.1 gives 0.19999999999999998. The expected 0.2 and 20.8
        // hold only with decimal arithmetic.
        QTest::newRow("tenths that binary cannot hold")
            << "0.1"
            << "0.3"
            << "je=0.3 ss=0.1 zs=0.2 ye=20.8"
            << "充值金额：0.3元\r\n实收现金：0.1元\r\n赠送：0.2元\r\n\r\n余额：20.8元";
    }
    void topUpWithItsReceipt()
    {
        QFETCH(QString, received);
        QFETCH(QString, credited);
        QFETCH(QString, record);
        QFETCH(QString, receipt);
        Members m;
        addMembers(3);
        // The second member is used on purpose: a top-up credited to the first row by mistake
        // would show in the balance of 8001 below.
        openTopUp(m, 1);
        QCOMPARE(m.text(QStringLiteral("topUpCard")), QStringLiteral("8002"));
        QCOMPARE(m.text(QStringLiteral("topUpName")), QStringLiteral("会员2"));
        QVERIFY(!m.find<QCheckBox>(QStringLiteral("printReceiptBox"))->isChecked());
        m.type(QStringLiteral("receivedEdit"), received);
        // Typing the received amount fills in the credited one, blanks included. A different
        // credited amount must therefore be typed afterwards, or the copy would replace it.
        QCOMPARE(m.text(QStringLiteral("creditedEdit")), received);
        if (!credited.isEmpty())
            m.type(QStringLiteral("creditedEdit"), credited);
        m.find<QCheckBox>(QStringLiteral("printReceiptBox"))->setChecked(true);
        m.click(QStringLiteral("topUpConfirm"));

        QCOMPARE(m.boxes.shown, QStringList());
        QCOMPARE(topUps(), QStringLiteral("hy=8002 hyid=8002 hymc=会员2 hydh=13800000002 ") + record
                               + QStringLiteral(" rq=2014-07-24 crq=2014-07-24 09:05:03 czy=收银员1"));
        QCOMPARE(balance(QStringLiteral("8002")), record.section(QStringLiteral("ye="), 1));
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("20.5"));
        // The panel goes, the list is reloaded on its first row, the amounts stay for the next.
        QVERIFY(!m.visible(QStringLiteral("topUpPanel")));
        QCOMPARE(m.list()->currentRecord(), 0);
        // The selection is back on row 0, so the new balance is looked up in row 1, where 8002
        // stands.
        QCOMPARE(m.column(QStringLiteral("memberGrid"), QStringLiteral("zhje"))[1], balance(QStringLiteral("8002")));
        QCOMPARE(m.text(QStringLiteral("receivedEdit")), received);

        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        // The receipt is compared byte for byte in GBK. The rule of 32 signs has no line break
        // after it, and six line breaks follow the balance.
        QCOMPARE(*job, lb::toGbk(QStringLiteral("          充值小票\r\n"
                                                "================================"
                                                "充值时间：2014-07-24 09:05:03\r\n\r\n"
                                                "会员卡号：8002\r\n"
                                                "会员姓名：会员2\r\n\r\n")
                                 + receipt + QStringLiteral("\r\n\r\n\r\n\r\n\r\n\r\n")));
        // The sink must get nothing beyond the receipt, although the queue lists a further job.
        // That job is seen by its title alone, as the newest one.
        QVERIFY(printer.receivesNothing(500));
        const QStringList titles = jobTitles();
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles.last(), QStringLiteral("PaperFeed"));
    }

    // After a top-up the selection jumps to the first row, so the receipt must be made from the
    // member who was topped up. Row 4 is 8005, while the panel ends up showing 8001.
    void theReceiptNamesTheMemberToppedUp()
    {
        Members m;
        addMembers(6);
        openTopUp(m, 4);
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("10"));
        m.find<QCheckBox>(QStringLiteral("printReceiptBox"))->setChecked(true);
        m.click(QStringLiteral("topUpConfirm"));
        QCOMPARE(balance(QStringLiteral("8005")), QStringLiteral("30.5"));
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("20.5"));
        const std::optional<QByteArray> job = printer.takeJob();
        QVERIFY(job.has_value());
        QVERIFY(job->contains(lb::toGbk(QStringLiteral("会员卡号：8005\r\n会员姓名：会员5\r\n"))));
        // After the reload the panel shows the first row's member.
        QCOMPARE(m.text(QStringLiteral("topUpCard")), QStringLiteral("8001"));
    }

    // The balance must be read again at the moment of the top-up: 5.25 + 10 = 15.25. Adding to the
    // 20.5 loaded earlier would give 30.5 and undo the sale.
    void theBalanceIsReadWhenToppingUp()
    {
        Members m;
        addMembers(2);
        openTopUp(m, 0);
        // A sale at the till pays from the stored value after the list was loaded.
        TempStore::exec(QStringLiteral("UPDATE hyxx SET zhje = 5.25 WHERE id = '8001'"));
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("10"));
        m.click(QStringLiteral("topUpConfirm"));
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("15.25"));
        QCOMPARE(rows(QStringLiteral("SELECT ye FROM czxf")), QStringList{"ye=15.25"});
        QVERIFY(printer.receivesNothing(500)); // "打印小票" not ticked
    }

    // Blank counts as empty, "1O0" contains the letter O, and 1e35 is a number but out of range.
    // With -10000000 the balance would be -9999979.5, still within the limit, so the amount itself
    // is what must be refused.
    void refusedTopUps_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<bool>("noMember");
        QTest::addColumn<QString>("message");
        const QString empty = QStringLiteral("收款金额与实充金额不能为空！");
        const QString notNumbers = QStringLiteral("收款金额与实充金额必须是数字！");
        QTest::newRow("nothing received") << ""
                                          << "" << false << empty;
        QTest::newRow("credited emptied") << "100"
                                          << " " << false << empty;
        QTest::newRow("received not a number") << "abc"
                                               << "abc" << false << notNumbers;
        QTest::newRow("credited not a number") << "100"
                                               << "1O0" << false << notNumbers;
        QTest::newRow("two points") << "1.2.3"
                                    << "1.2.3" << false << notNumbers;
        const QString beyond = QStringLiteral("金额超出范围（最大9999999.99）");
        QTest::newRow("received 1e35") << "1e35"
                                       << "1e35" << false << beyond;
        QTest::newRow("credited a cent beyond range") << "100"
                                                      << "10000000" << false << beyond;
        QTest::newRow("credited beyond range below zero") << "100"
                                                          << "-10000000" << false << beyond;
        QTest::newRow("no member selected") << "100"
                                            << "100" << true << QStringLiteral("请先选择要充值的会员！");
    }
    void refusedTopUps()
    {
        QFETCH(QString, received);
        QFETCH(QString, credited);
        QFETCH(bool, noMember);
        QFETCH(QString, message);
        Members m;
        addMembers(2);
        openTopUp(m, 0);
        // The search runs with the panel already open. The empty card field confirms that the
        // selection is really gone before the top-up is tried.
        if (noMember) {
            m.type(QStringLiteral("searchEdit"), QStringLiteral("nobody"));
            m.click(QStringLiteral("searchButton"));
            QCOMPARE(m.text(QStringLiteral("topUpCard")), QString());
        }
        m.type(QStringLiteral("receivedEdit"), received);
        // Typed second so that it replaces the amount copied from the received box.
        m.type(QStringLiteral("creditedEdit"), credited);
        // The receipt is asked for so that the silent printer at the end means something;
        // unticked, no receipt would be due anyway.
        m.find<QCheckBox>(QStringLiteral("printReceiptBox"))->setChecked(true);
        m.click(QStringLiteral("topUpConfirm"));
        QCOMPARE(m.boxes.shown, QStringList{message});
        QCOMPARE(topUps(), QString());
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("20.5"));
        QVERIFY(m.visible(QStringLiteral("topUpPanel")));
        QVERIFY(printer.receivesNothing(300));
    }

    void aReceiptThatCannotPrintLeavesTheTopUp_data()
    {
        QTest::addColumn<bool>("hung");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no such printer") << false << "小票未打印：找不到打印机“nosuchprinter”";
        QTest::newRow("print service hangs") << true << "小票未打印：打印服务无响应";
    }
    void aReceiptThatCannotPrintLeavesTheTopUp()
    {
        QFETCH(bool, hung);
        QFETCH(QString, notice);
        Members m;
        addMembers(1);
        openTopUp(m, 0);
        // The fault is set up after openTopUp(), which itself writes a working printer to the
        // settings.
        if (hung)
            cups.freeze();
        else
            lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("nosuchprinter"));
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("100"));
        m.find<QCheckBox>(QStringLiteral("printReceiptBox"))->setChecked(true);
        m.click(QStringLiteral("topUpConfirm"));
        if (hung) {
            // The server has to answer again before it can cancel anything. Cancelling keeps a job
            // from the hung attempt from being taken for the next receipt.
            cups.thaw();
            cups.cancelAllJobs();
        }
        // Said in the window's status line, not in a box; the top-up is kept.
        QCOMPARE(m.boxes.shown, QStringList());
        auto *shown = m.find<QLabel>(QStringLiteral("ReceiptNotice"));
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), notice);
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("120.5"));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM czxf")), QStringList{"n=1"});
        QVERIFY(!m.visible(QStringLiteral("topUpPanel")));

        // The next receipt that prints clears the notice.
        lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), kQueue);
        m.click(QStringLiteral("showTopUpButton"));
        // Nothing is typed for the second top-up: the 100 and the ticked receipt box are kept from
        // the first. The balance goes from 120.5 to 220.5, and the job taken next shows that the
        // box stayed ticked.
        m.click(QStringLiteral("topUpConfirm"));
        QVERIFY(printer.takeJob().has_value());
        QVERIFY(!shown->isVisible());
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("220.5"));
    }

    // A settings file that cannot be read or made costs only the paper: the top-up is
    // kept and the notice says why, as for a printer that fails.
    void aReceiptWhoseSettingsCannotBeReadLeavesTheTopUp_data()
    {
        QTest::addColumn<bool>("pathIsFolder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << false << "小票未打印：无法创建配置文件 ";
        QTest::newRow("path is a folder") << true << "小票未打印：无法读取配置文件 ";
    }
    void aReceiptWhoseSettingsCannotBeReadLeavesTheTopUp()
    {
        QFETCH(bool, pathIsFolder);
        QFETCH(QString, reason);
        Members m;
        addMembers(1);
        openTopUp(m, 0);
        // The store's home is an existing folder, so using it as the file path makes reading fail.
        // In the other case the parent folder does not exist, so the file cannot be created.
        const QString config = pathIsFolder ? m.store.home() : m.store.home() + QStringLiteral("/missing/config.ini");
        // Changed after openTopUp(), because that function writes the printer setting and needs a
        // usable file to do so.
        qputenv("LBPOS_CONFIG", config.toUtf8());
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("100"));
        m.find<QCheckBox>(QStringLiteral("printReceiptBox"))->setChecked(true);
        m.click(QStringLiteral("topUpConfirm"));

        QCOMPARE(m.boxes.shown, QStringList());
        auto *shown = m.find<QLabel>(QStringLiteral("ReceiptNotice"));
        QVERIFY(shown->isVisible());
        // Only the reason and the path are fixed; more text may follow them, so the start of the
        // notice is compared.
        QVERIFY2(shown->text().startsWith(reason + config), qPrintable(shown->text()));
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("120.5"));
        QCOMPARE(rows(QStringLiteral("SELECT je, ss, zs, ye FROM czxf")), QStringList{"je=100 ss=100 zs=0 ye=120.5"});
        QVERIFY(!m.visible(QStringLiteral("topUpPanel")));
        QVERIFY(printer.receivesNothing(300));
    }

    // A top-up can be done from the keyboard alone: Enter goes from the received amount to the
    // credited one, then to the button, and there confirms it. The credited amount is the copied
    // 30, giving 20.5 + 30 = 50.5.
    void enterMovesToTheButtonAndTopsUp()
    {
        Members m;
        addMembers(1);
        openTopUp(m, 0);
        // Focus moves and key presses need an active window.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("30"));
        m.press(Qt::Key_Return);
        QCOMPARE(m.focused(), QStringLiteral("creditedEdit"));
        m.press(Qt::Key_Return);
        QCOMPARE(m.focused(), QStringLiteral("topUpConfirm"));
        m.press(Qt::Key_Return);
        QCOMPARE(balance(QStringLiteral("8001")), QStringLiteral("50.5"));
    }

    void thePanelFollowsTheSelectionAndCloses()
    {
        Members m;
        addMembers(3);
        openTopUp(m, 0);
        m.select(QStringLiteral("memberGrid"), 2);
        QCOMPARE(m.text(QStringLiteral("topUpCard")), QStringLiteral("8003"));
        QCOMPARE(m.text(QStringLiteral("topUpName")), QStringLiteral("会员3"));
        // An amount is typed before closing so that there is something to lose: closing must drop
        // it without storing a top-up.
        m.type(QStringLiteral("receivedEdit"), QStringLiteral("10"));
        m.click(QStringLiteral("topUpClose"));
        QVERIFY(!m.visible(QStringLiteral("topUpPanel")));
        QCOMPARE(topUps(), QString());
    }
};

QTEST_MAIN(TopUpTest)
#include "tst_top_up.moc"
