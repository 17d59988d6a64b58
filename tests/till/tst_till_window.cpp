/*
 * Drives a whole TillWindow as a cashier would, by keys, scans and clicks, and checks the result
 * on screen, in the store and at the customer display. The Till helper sets operator, clock and
 * ports, makes the window, logs in through the real login window and then offers typing and
 * reading helpers. Modal dialogs block the key press that opens them, so their answers are queued
 * in ScriptedDialogs, or a zero timer is started, before the key is sent. Store, session, clock
 * and receipt status are reached without going through the window, so tests also change them
 * behind its back and look at how it follows.
 */
#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "devices/customer_display.h"
#include "login/login_window.h"
#include "promotions/promotion_store.h"
#include "store/config_file.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/socat_pair.h"
#include "support/temp_store.h"
#include "till/held_sales.h"
#include "till/held_sales_dialog.h"
#include "till/till_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "devices/receipt_status.h"

using namespace lb;
using lbtest::TempStore;

namespace {

// The till as the cashier meets it after logging in, with the ports it should use.
struct Till {
    // Members are destroyed in reverse order, so the window goes before the dialogs and the store
    // it uses. The false leaves opening the store to the window, or to a test that wants to
    // prepare it first.
    TempStore home{false};
    lbtest::ScriptedDialogs dialogs;
    std::unique_ptr<TillWindow> window;
    QDialog checkout;
    // Counts how often the checkout finished, so it goes up when the dialog closes, not when it
    // appears.
    int checkoutOpenings = 0;

    // The default display port cannot be opened, and that must stay silent: several tests on this
    // port expect no message at all. Passing openNow as false lets a test prepare the store file
    // before the window exists.
    explicit Till(const QString &displayPort = QStringLiteral("/nonexistent/display"),
                  const QString &scalePort = QStringLiteral("无"), bool openNow = true)
    {
        session().currentOperator = QStringLiteral("小王");
        Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30, 5)));
        writeFirstRunConfigDefaults();
        // The ports go in after the first-run defaults and before open(), so that the window finds
        // these values when it is made.
        WriteConfigValue(QStringLiteral("Set"), QStringLiteral("kxcom"), displayPort);
        WriteConfigValue(QStringLiteral("Set"), QStringLiteral("jjcom"), scalePort);
        if (openNow)
            open();
    }
    // As at program start: the till is made (opening the store), the cashier logs in
    // (" 小王 " with surrounding blanks) and the till is shown.
    void open()
    {
        window = std::make_unique<TillWindow>();
        TillWindows windows;
        windows.checkout = &checkout;
        window->setWindows(windows);
        QObject::connect(&checkout, &QDialog::finished, [this] { ++checkoutOpenings; });
        // With a store that could not be opened there is no operator to log in, so the login is
        // skipped and the window is shown all the same.
        if (Store::isOpen()) {
            TempStore::addOperator(9, QStringLiteral("小王"), QStringLiteral("收银员"), QStringLiteral("9"));
            // Cleared so that the comparison further down proves that the login set the name, and
            // without the blanks around it.
            session().currentOperator.clear();
            LoginWindow login;
            login.show();
            // The name is sent as an input method event because QTest's key clicks cannot type
            // Chinese characters.
            QInputMethodEvent name;
            name.setCommitString(QStringLiteral(" 小王 "));
            QApplication::sendEvent(login.findChild<QLineEdit *>(QStringLiteral("Edit4")), &name);
            QTest::keyClick(login.findChild<QLineEdit *>(QStringLiteral("Edit4")), Qt::Key_Return);
            QTest::keyClicks(login.findChild<QLineEdit *>(QStringLiteral("Edit3")), QStringLiteral("9"));
            // Has to be connected before the Return that completes the login, or the role would
            // never reach the window and N1 would stay as it was.
            QObject::connect(&login, &LoginWindow::loggedIn, window.get(), &TillWindow::applyRole);
            QTest::keyClick(login.findChild<QLineEdit *>(QStringLiteral("Edit3")), Qt::Key_Return);
            // A failed check here leaves only open(): the calling test is marked failed but runs
            // on, with a window that was not shown.
            QCOMPARE(session().currentOperator, QStringLiteral("小王"));
            QVERIFY(!window->findChild<QAction *>(QStringLiteral("N1"))->isEnabled());
        }
        window->show();
    }
    template <typename T> T *find(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *entry() const { return find<QLineEdit>("Edit1"); }

    void type(const QString &text) { QTest::keyClicks(entry(), text); }
    void key(Qt::Key k) { QTest::keyClick(entry(), k); }
    void scan(const QString &code)
    {
        type(code);
        key(Qt::Key_Return);
    }
    // "/" opens the checkout modally: let it close itself at once.
    void slash()
    {
        // The timer is queued first because the key press does not return while the checkout is
        // open; its event loop then runs the timer and closes it.
        QTimer::singleShot(0, &checkout, &QDialog::reject);
        type(QStringLiteral("/"));
    }
    // id-ordered lines of the current operator: spid|dj|sl|zje|dzl|zhje
    QStringList lines() const
    {
        QSqlQuery q =
            Store::run(QStringLiteral("SELECT spid, dj, sl, zje, dzl, zhje FROM posxssp WHERE czy = ? ORDER BY id"),
                       {session().currentOperator});
        QStringList out;
        while (q.next()) {
            QStringList parts{q.value(0).toString()};
            for (int i = 1; i < 6; ++i)
                parts << Decimal::fromVariant(q.value(i)).toPlainText();
            out << parts.join(u'|');
        }
        return out;
    }
    // Counts from 0, so the third line is 2.
    int current() const { return window->sale().lines()->currentRecord(); }
};

QByteArray frame(const char *text, CustomerDisplay::Kind kind = CustomerDisplay::Kind::UnitPrice)
{
    return CustomerDisplay::frame(QString::fromLatin1(text), kind);
}

} // namespace

// Each test makes its own Till or temporary store, but they share one process and with it the
// session, clock and open store. A test must therefore set what it relies on and not count on what
// an earlier one left.
class TillWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aWholeSaleFromTheKeyboard()
    {
        // Each pair joins two serial devices: the till opens one end, the test reads or writes the
        // other.
        lbtest::SocatPair display, scale;
        QVERIFY2(display.isReady() && scale.isReady(), qPrintable(display.error() + scale.error()));
        Till till(display.devicePath(), scale.devicePath());
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3.50"));
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("散装米"), QStringLiteral("5.00"));
        TempStore::addMemberCategory(QStringLiteral("金卡"), QStringLiteral("0.9"));
        TempStore::addMember(QStringLiteral("M001"), QStringLiteral("张三"), QStringLiteral("13800000000"),
                             QStringLiteral("金卡"), QStringLiteral("120.5"), QString(), true, QStringLiteral("33"));

        // The scale answers while the weighing message is up.
        QLineEdit *weight = till.find<QLineEdit>("Edit4");
        // Called while the message is up, which is the moment the till waits for the scale. The
        // handler leaves other messages alone and returns only once the weight has reached the
        // field, because the till goes on with it as soon as the message closes.
        till.dialogs.onMessage = [&](const QString &text) {
            if (text != QStringLiteral("计重商品取重"))
                return;
            QVERIFY(weight->isVisible());
            QVERIFY(scale.sendFromFar("01234kg"));
            QVERIFY(QTest::qWaitFor([&] { return weight->text() == QStringLiteral("01234"); }));
        };

        till.scan(QStringLiteral("6901"));
        // A number before "+" replaces the quantity and is not added to it: the line goes from 1
        // to 3.
        till.type(QStringLiteral("3+"));
        QCOMPARE(till.entry()->text(), QString());
        till.scan(QStringLiteral("12"));
        QVERIFY(!weight->isVisible());
        till.scan(QStringLiteral("2200012012345"));
        // The typed price goes up to 4.34, the rate follows as 4.34 / 5 = 0.868, stored as 0.87,
        // and the amount is 2.47 × 4.34 = 10.7198, stored as 10.72.
        till.type(QStringLiteral("4.333*"));
        QCOMPARE(till.entry()->text(), QString());

        // The second line is the scale's 01234 taken as 1.234 kg: quantity 1.23, but the amount
        // 6.17 is 1.234 × 5.
        QCOMPARE(till.lines(), (QStringList{"6901|3.5|3|3.5|1|10.5", "12|5|1.23|5|1|6.17", "12|5|2.47|4.34|0.87|10.72"}));

        // Insert: the member by telephone; lines from now on take the member's rate.
        till.dialogs.inputs.enqueue({true, QStringLiteral("13800000000")});
        till.key(Qt::Key_Insert);
        QVERIFY(till.find<QWidget>("Panel4")->isVisible());
        QCOMPARE(till.find<QLabel>("Label5")->text(), QStringLiteral("M001"));
        QCOMPARE(till.find<QLabel>("Label13")->text(), QStringLiteral("120.5"));
        QCOMPARE(till.find<QLabel>("Label16")->text(), QStringLiteral("0.9"));
        till.scan(QStringLiteral("6901"));

        // Up to the label line, delete it; "-" twice on the line now current makes a return.
        till.key(Qt::Key_Up);
        QCOMPARE(till.current(), 2);
        till.key(Qt::Key_Delete);
        // The index stays at 2, but the line there is now the one scanned for the member, which
        // moved up from 3. The two "-" take its quantity from 1 to -1.
        QCOMPARE(till.current(), 2);
        till.type(QStringLiteral("--"));
        QCOMPARE(till.lines(), (QStringList{"6901|3.5|3|3.5|1|10.5", "12|5|1.23|5|1|6.17", "6901|3.5|-1|3.15|0.9|-3.15"}));
        // 10.5 + 6.17 - 3.15 = 13.52; the return counts against the total.
        QCOMPARE(till.find<QLineEdit>("DBEdit2")->text(), QStringLiteral("13.52"));

        till.slash();
        QCOMPARE(till.checkoutOpenings, 1);
        // Input prompts are recorded in shown along with messages, in the order they came up.
        QCOMPARE(till.dialogs.shown, (QStringList{"计重商品取重", "输入卡号/电话/姓名........"}));

        // The display saw each unit price (the typed "*" text as typed) and the total.
        const QByteArray expected = frame("3.5") + frame("5") + frame("5") + frame("4.333") + frame("3.5")
                                    + frame("13.52", CustomerDisplay::Kind::Total);
        QCOMPARE(display.receiveAtFar(expected.size()), expected);
        // Every column of the stored lines.
        QSqlQuery q = Store::run(QStringLiteral("SELECT xsid, spmc, lbid, czy, cbj, jf FROM posxssp ORDER BY id"));
        while (q.next()) {
            // The number is XS, the date 140724, the time 1530 and the counter 0001. It is the
            // same on each line, as the clock stands still.
            QCOMPARE(q.value(0).toString(), QStringLiteral("XS14072415300001"));
            QVERIFY(!q.value(1).toString().isEmpty());
            QCOMPARE(q.value(2).toInt(), 1);
            QCOMPARE(q.value(3).toString(), QStringLiteral("小王"));
            QCOMPARE(q.value(4).toInt(), 0);
            QCOMPARE(q.value(5).toInt(), 1);
        }
    }

    void keysOnTheCurrentLine()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3.50"));
        // The store's rate applies without a member: 3.5 × 0.9 = 3.15.
        TempStore::exec(QStringLiteral("UPDATE prt SET zk = 0.9"));
        till.scan(QStringLiteral("6901"));
        // "+" without a number adds one; "*" 3.333 on quantity 2 gives 3.34 and 6.68 at 0.95.
        till.type(QStringLiteral("+"));
        QCOMPARE(till.lines(), QStringList{"6901|3.5|2|3.15|0.9|6.3"});
        // 3.34 / 3.5 is stored as rate 0.95, but the amount is 2 × 3.34 = 6.68. Working back from
        // the rounded rate would give 6.65.
        till.type(QStringLiteral("3.333*"));
        QCOMPARE(till.lines(), QStringList{"6901|3.5|2|3.34|0.95|6.68"});
        // "+" with a quantity rounded up to cents.
        till.type(QStringLiteral("1.234+"));
        QCOMPARE(till.lines(), QStringList{"6901|3.5|1.24|3.34|0.95|4.15"});

        // Not a number: a message, the line as it was, the typed text kept.
        till.type(QStringLiteral("abc+"));
        QCOMPARE(till.dialogs.shown.size(), 1);
        // The "+" acts as a key and does not reach the field, so what stays is "abc".
        QCOMPARE(till.entry()->text(), QStringLiteral("abc"));
        till.entry()->clear();
        // Unlike "+", a "*" needs a number before it: on an empty field it gives a message and
        // changes nothing.
        till.type(QStringLiteral("*"));
        QCOMPARE(till.dialogs.shown.size(), 2);
        QCOMPARE(till.lines(), QStringList{"6901|3.5|1.24|3.34|0.95|4.15"});

        // Beyond the range of typed figures: the range message, the line as it was.
        till.entry()->clear();
        // Just past the largest figure taken, 9999999.99. The indexes 2 and 3 below count on the
        // two messages before this point.
        till.type(QStringLiteral("10000000+"));
        QCOMPARE(till.dialogs.shown.value(2), QStringLiteral("数量超出范围（最大9999999.99）"));
        till.entry()->clear();
        till.type(QStringLiteral("10000000*"));
        QCOMPARE(till.dialogs.shown.value(3), QStringLiteral("金额超出范围（最大9999999.99）"));
        QCOMPARE(till.lines(), QStringList{"6901|3.5|1.24|3.34|0.95|4.15"});
        till.entry()->clear();

        // Up on the first line and Down on the last change nothing.
        till.scan(QStringLiteral("6901"));
        till.key(Qt::Key_Down);
        QCOMPARE(till.current(), 1);
        till.key(Qt::Key_Up);
        till.key(Qt::Key_Up);
        QCOMPARE(till.current(), 0);

        // Delete both lines; then "/" and "结算" answer that there is nothing to settle.
        till.key(Qt::Key_Delete);
        till.key(Qt::Key_Delete);
        QCOMPARE(till.lines(), QStringList());
        // A third Delete on the empty sale must do nothing, not even ask or complain.
        till.key(Qt::Key_Delete);
        till.dialogs.clear();
        till.slash();
        till.find<QPushButton>("Button1")->click();
        QCOMPARE(till.dialogs.shown, (QStringList{"请先扫描商品！", "请先扫描商品！"}));
        QCOMPARE(till.checkoutOpenings, 0);
        // With no line the keys change nothing and keep what was typed.
        till.type(QStringLiteral("5+-"));
        QCOMPARE(till.entry()->text(), QStringLiteral("5"));
    }

    void escapeAsksFirst()
    {
        Till till;
        till.key(Qt::Key_Escape);
        // A question without a queued answer counts as no, so the first Escape leaves the window
        // open and the second, with a yes queued, closes it.
        QCOMPARE(till.dialogs.shown, QStringList{"确认退出收银系统吗?"});
        QVERIFY(till.window->isVisible());
        till.dialogs.answers.enqueue(true);
        till.key(Qt::Key_Escape);
        QVERIFY(!till.window->isVisible());
    }

    void scannerAtFullSpeedLosesNoKey()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901234567892"), QStringLiteral("可乐"), QStringLiteral("3.5"));
        // Keys follow each other without a pause, 13 digits and a Return per scan. A lost key
        // would show as a missing line, a message or a wrong total: 30 × 3.5 = 105.
        for (int i = 0; i < 30; ++i) {
            for (QChar c : QStringLiteral("6901234567892"))
                QTest::keyClick(till.entry(), c.toLatin1());
            QTest::keyClick(till.entry(), Qt::Key_Return);
        }
        QCOMPARE(till.lines().size(), 30);
        QVERIFY(till.dialogs.shown.isEmpty());
        QCOMPARE(till.find<QLineEdit>("DBEdit2")->text(), QStringLiteral("105"));
    }

    void showsTheOperatorsParkedSaleAndNumber()
    {
        Till till(QStringLiteral("COM1"), QStringLiteral("无"), false);
        // Opened ahead of the window, so that the sales and the parked lines are there when it
        // first reads the store.
        QVERIFY(Store::open(till.home.storePath()).isEmpty());
        for (int i = 0; i < 9; ++i)
            TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy) VALUES (?, ?, 'x')"),
                            {QStringLiteral("S%1").arg(i), QStringLiteral("2014-07-24 0%1:00:00").arg(i)});
        TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy) VALUES ('Y', '2014-07-23 23:59:59', 'x')"));
        for (const char *op : {"小王", "小李", "小王"})
            TempStore::exec(QStringLiteral("INSERT INTO posxssp (spid, zhje, czy) VALUES ('1', 2.5, ?)"),
                            {QString::fromUtf8(op)});
        till.open();
        // Nine sales today make this one 0010. They belong to another operator, so the count runs
        // over the whole till; the one from a second before midnight is left out.
        QCOMPARE(till.find<QLabel>("Label2")->text(), QStringLiteral("XS14072415300010"));
        // Two of the three parked lines are this operator's, 2 × 2.5 = 5; the third belongs to a
        // colleague and must not show.
        QCOMPARE(till.window->sale().lines()->recordCount(), 2);
        QCOMPARE(till.find<QLineEdit>("DBEdit2")->text(), QStringLiteral("5"));
        QCOMPARE(till.window->windowTitle(), QStringLiteral("澜柏超市便捷收银标准版V2014"));
        QCOMPARE(till.find<QLabel>("StatusPanel1")->text(), QStringLiteral("2014-07-24 15:30:05"));
        QCOMPARE(till.find<QLabel>("StatusPanel2")->text(), QStringLiteral("操作员:小王"));
        QCOMPARE(till.find<QLabel>("StatusPanel3")->text(), QStringLiteral("网络连接：未连接"));
        QCOMPARE(till.find<QLineEdit>("Edit2")->text(), QStringLiteral("COM1"));
        QCOMPARE(till.find<QLineEdit>("Edit3")->text(), QStringLiteral("无"));
        // Same minute, no sale between: the same number; a minute later only the minute moves.
        till.window->Label2Click();
        QCOMPARE(till.find<QLabel>("Label2")->text(), QStringLiteral("XS14072415300010"));
        Clock::advance(60);
        till.window->Label2Click();
        QCOMPARE(till.find<QLabel>("Label2")->text(), QStringLiteral("XS14072415310010"));
        const QStringList menu{"系统设置", "单据查询", "库存管理", "会员管理", "交班打印", "软件帮助"};
        QStringList shownMenu;
        for (const char *name : {"N1", "N2", "N5", "N6", "N3", "N4"})
            shownMenu << till.window->findChild<QAction *>(QLatin1String(name))->text();
        QCOMPARE(shownMenu, menu);
    }

    // Promotions saved during a sale apply from the next sale number on; the total is the
    // promoted total and the line under it names each promotion and what it saved.
    void promotionsAtTheTill()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("10"));
        Promotion special;
        special.name = QStringLiteral("可乐特价");
        special.period.firstDay = special.period.lastDay = QDate(2014, 7, 24);
        special.products = {QStringLiteral("6901")};
        special.price = Decimal(8);
        // Saved once the till is open and its sale has a number, so the scan that follows is still
        // charged at 10.
        savePromotion(special);
        till.scan(QStringLiteral("6901"));
        QCOMPARE(till.find<QLineEdit>("DBEdit2")->text(), QStringLiteral("10"));
        QVERIFY(!till.find<QLabel>("PromotionLabel")->isVisible());

        // Takes a new sale number, and the promotion is read with it. It then covers the line
        // already scanned too: 2 × 8 = 16, with 2 × (10 - 8) = 4.00 saved.
        till.window->Label2Click();
        till.scan(QStringLiteral("6901"));
        QCOMPARE(till.find<QLineEdit>("DBEdit2")->text(), QStringLiteral("16"));
        QVERIFY(till.find<QLabel>("PromotionLabel")->isVisible());
        QCOMPARE(till.find<QLabel>("PromotionLabel")->text(), QStringLiteral("促销优惠 4.00：可乐特价 4.00"));
        // The grid shows the lines as charged; the stored lines keep the till's own prices.
        const QueryModel &lines = *till.window->sale().lines();
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(lines.data(lines.index(r, 5)).toString(), QStringLiteral("8")); // 折后价
            QCOMPARE(lines.data(lines.index(r, 7)).toString(), QStringLiteral("8")); // 金额
        }
        // The promotion is worked out over the lines and never written into them. If it were, a
        // later quantity change would start from 8 and the discount could be taken twice.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje FROM posxssp")),
                 (QStringList{QStringLiteral("zhje=10"), QStringLiteral("zhje=10")}));
        // A quantity typed on a promoted line starts from the line's own price.
        QTest::keyClicks(till.entry(), QStringLiteral("3"));
        QTest::keyClick(till.entry(), '+');
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT sl, zje, zhje FROM posxssp ORDER BY id")),
                 (QStringList{QStringLiteral("sl=1 zje=10 zhje=10"), QStringLiteral("sl=3 zje=10 zhje=30")}));
        // 3 × 8 = 24 on the grid against 30 in the store; with the other line's 8 the total is 32.
        QCOMPARE(lines.data(lines.index(1, 7)).toString(), QStringLiteral("24"));
        QCOMPARE(till.find<QLineEdit>("DBEdit2")->text(), QStringLiteral("32"));
    }

    void memberCard()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("10"));
        // The last argument excludes this product from discounts.
        TempStore::addProduct(QStringLiteral("6902"), QStringLiteral("香烟"), QStringLiteral("10"), false);
        TempStore::addMemberCategory(QStringLiteral("银卡"), QStringLiteral("0.9"));
        TempStore::addMember(QStringLiteral("M1"), QStringLiteral("张三"), QStringLiteral("139"), QStringLiteral("银卡"),
                             QStringLiteral("50"), QStringLiteral("123"));
        TempStore::addMember(QStringLiteral("M2"), QStringLiteral("李四"), QStringLiteral("137"), QStringLiteral("银卡"),
                             QStringLiteral("9"), QString(), false);
        till.scan(QStringLiteral("6901"));

        // Queues the answer before pressing Insert, since the prompt opens inside the key press.
        // The returned panel visibility tells whether a member is attached; a false accepted
        // stands for a cancelled prompt.
        auto lookUp = [&](bool accepted, const QString &answer) {
            till.dialogs.inputs.enqueue({accepted, answer});
            till.key(Qt::Key_Insert);
            return till.find<QWidget>("Panel4")->isVisible();
        };
        auto panel = [&] {
            QStringList values;
            for (const char *name : {"Label5", "Label9", "Label11", "Label13", "Label17", "Label16"})
                values << till.find<QLabel>(name)->text();
            return values;
        };
        QVERIFY(lookUp(true, QStringLiteral("M1")));
        // Looking up by card number, telephone or name must lead to the same member, so the later
        // panel is compared with this one.
        const QStringList byCard = panel();
        QCOMPARE(byCard, (QStringList{"M1", "张三", "0", "50", "银卡", "0.9"}));
        QCOMPARE(till.dialogs.titles.last(), QStringLiteral("使用会员卡"));
        QVERIFY(lookUp(true, QStringLiteral("139")));
        QCOMPARE(panel(), byCard);
        QVERIFY(lookUp(true, QStringLiteral("张三")));
        // The sale carries the member's password only as an argon2id hash.
        QVERIFY(till.window->sale().member().passwordHash.startsWith(QLatin1String("$argon2id$")));
        till.scan(QStringLiteral("6901"));
        till.scan(QStringLiteral("6902"));
        // Lines before the member keep their rate; the excluded product gets none.
        QCOMPARE(till.lines(), (QStringList{"6901|10|1|10|1|10", "6901|10|1|9|0.9|9", "6902|10|1|10|1|10"}));

        // An inactive member is not found; cancel and an empty answer detach.
        QVERIFY(!lookUp(true, QStringLiteral("M2")));
        QCOMPARE(till.dialogs.shown.last(), QStringLiteral("您输入的会员不存在！"));
        QVERIFY(lookUp(true, QStringLiteral("M1")));
        QVERIFY(!lookUp(false, QString()));
        QVERIFY(!till.window->sale().member().attached);
        QVERIFY(lookUp(true, QStringLiteral("M1")));
        QVERIFY(!lookUp(true, QString()));
        // Back to the full price shows that detaching reached the sale and not just the panel.
        till.scan(QStringLiteral("6901"));
        QCOMPARE(till.lines().last(), QStringLiteral("6901|10|1|10|1|10"));
    }

    void aStoreThatCannotBeOpenedIsReported()
    {
        Till till(QStringLiteral("COM1"), QStringLiteral("无"), false);
        // The window has not opened the store yet, so the folder for the file is made here.
        QDir().mkpath(QFileInfo(till.home.storePath()).absolutePath());
        QFile garbage(till.home.storePath());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // SQLite knows its files by a fixed header, which a run of x does not have, so the file
        // opens but is refused as not a database when it is used.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        till.open();
        QCOMPARE(till.dialogs.shown.first(), QStringLiteral("数据库无法连接，请联系管理员！"));
        // Later actions report the database's own text, and nothing crashes.
        QVERIFY(till.dialogs.shown.size() >= 2);
        till.dialogs.clear();
        // One message per failed action: the scan must not report the same error again from each
        // query it would have made.
        till.scan(QStringLiteral("6901"));
        QCOMPARE(till.dialogs.shown.size(), 1);
        QVERIFY(till.dialogs.shown[0].contains(QStringLiteral("not a database")));
        // A click on the sale number shows the error too, and the till goes on.
        till.dialogs.clear();
        QTest::mouseClick(till.find<QLabel>("Label2"), Qt::LeftButton);
        QCOMPARE(till.dialogs.shown.size(), 1);
        QVERIFY(till.dialogs.shown[0].contains(QStringLiteral("已损坏")));
        QVERIFY(till.window->isVisible());
    }

    // "交班打印" says on screen that the shift was handed over, and with what.
    void aHandoverIsToldInTheStatusBar()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3"));
        QAction *handover = till.find<QAction>("N3");
        handover->trigger();
        QCOMPARE(till.dialogs.shown, QStringList{QStringLiteral("您还没有收银记录！")});
        // isVisibleTo asks about the label itself, whether or not the window is on screen.
        QVERIFY(!till.find<QLabel>("handoverStatus")->isVisibleTo(till.window.get()));
        till.scan(QStringLiteral("6901"));
        till.scan(QStringLiteral("6901"));
        lb::Sale &sale = till.window->sale();
        // Posts the sale directly, past the checkout window, which is an empty dialog here. Its
        // two lines count as one sale of 6.
        lb::postSale(sale, {sale.totalText(), sale.totalText(), "0", "0", "0", "0"});
        till.dialogs.clear();
        handover->trigger();
        QCOMPARE(till.find<QLabel>("handoverStatus")->text(), QStringLiteral("已交班：1 笔，合计 6 元"));
        QVERIFY(till.find<QLabel>("handoverStatus")->isVisibleTo(till.window.get()));
    }

    // F5 sets sales aside and F6 brings them back in any order, across a restart, with
    // their lines, prices and member exactly; nothing of them is posted or moves stock
    // meanwhile, and each comes back once.
    void heldSalesComeBackExactly()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("可乐"), QStringLiteral("3.5"));
        TempStore::addProduct(QStringLiteral("2"), QStringLiteral("苹果"), QStringLiteral("7.98"));
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("139"), QStringLiteral("VIP"),
                             QStringLiteral("100"));
        const auto member = [&] { return till.window->sale().member(); };
        const auto total = [&] { return till.find<QLineEdit>("DBEdit2")->text(); };
        // Nothing to hold is said, and nothing is held.
        till.key(Qt::Key_F5);
        QCOMPARE(till.dialogs.shown, QStringList{QStringLiteral("没有可挂单的商品！")});

        // The first customer: a member, two scans, a price typed over, a weighed line.
        till.dialogs.inputs.enqueue({true, QStringLiteral("8001")});
        till.key(Qt::Key_Insert);
        till.scan(QStringLiteral("1"));
        till.scan(QStringLiteral("1"));
        till.type(QStringLiteral("3"));
        till.type(QStringLiteral("*"));
        // The stored figures do not follow from each other: 0.235 × 7.98 is about 1.88, while the
        // amount is 1.69. A held sale that was worked out anew on its return would therefore be
        // noticed.
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', '2', '苹果', 1, 7.98, 0.9, 7.98, 0.235, 1.69, ?, 0, 1)"),
                        {session().currentOperator});
        // The line was written past the Sale object, so it has to read the store again before the
        // total includes it.
        till.window->sale().reload(true);
        const QStringList first = till.lines();
        const QString firstTotal = total();
        QCOMPARE(member().cardNumber, QStringLiteral("8001"));
        // F5 asks for a note, and the queued text answers it. An empty answer, as used for the
        // second customer, still holds the sale.
        till.dialogs.inputs.enqueue({true, QStringLiteral("去拿钱包")});
        till.key(Qt::Key_F5);
        QCOMPARE(till.lines(), QStringList());
        // An emptied sale shows a blank total, not 0.
        QCOMPARE(total(), QString());
        QVERIFY(!member().attached);

        // The second customer, held too, without a member or a note.
        Clock::advance(60);
        till.scan(QStringLiteral("2"));
        const QStringList second = till.lines();
        till.dialogs.inputs.enqueue({true, QString()});
        till.key(Qt::Key_F5);
        QCOMPARE(heldSaleCount(), 2);

        // The second comes back first: the list shows both, oldest first.
        QStringList listed;
        // Opens the list with F6, notes its rows in listed, selects one and sends the key. The
        // timer is queued first as F6 does not return while the dialog is open; row and key are
        // copied, because the timer could run after this call has ended if no dialog came up.
        const auto chooseRow = [&](int row, Qt::Key key) {
            QTimer::singleShot(0, [&, row, key] {
                auto *dialog = qobject_cast<HeldSalesDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto *list = dialog->findChild<QTableWidget *>(QStringLiteral("heldSales"));
                listed.clear();
                for (int r = 0; r < list->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < list->columnCount(); ++c)
                        cells << list->item(r, c)->text();
                    listed << cells.join(u'|');
                }
                list->setCurrentCell(row, 0);
                QTest::keyClick(list, key);
                // If the key did not close the list, Escape does, or F6 would never return and the
                // test would hang.
                if (dialog->isVisible())
                    QTest::keyClick(list, Qt::Key_Escape);
            });
            till.key(Qt::Key_F6);
        };
        chooseRow(1, Qt::Key_Return);
        QCOMPARE(listed, (QStringList{"2014-07-24 15:30:05|3|" + firstTotal + "|张三 8001|去拿钱包",
                                      "2014-07-24 15:31:05|1|7.98||"}));
        QCOMPARE(till.lines(), second);
        QVERIFY(!member().attached);
        // With lines in progress nothing else comes back.
        till.dialogs.clear();
        // Sent without chooseRow, since no list may open here: bringing back a sale would mix it
        // with the lines in progress.
        till.key(Qt::Key_F6);
        QCOMPARE(till.dialogs.shown, QStringList{QStringLiteral("请先结算或挂单当前的商品，再取单！")});
        TempStore::exec(QStringLiteral("DELETE FROM posxssp"));

        // After a restart the first comes back as it was, with its member read anew.
        TempStore::exec(QStringLiteral("UPDATE hyxx SET zhje = 80 WHERE id = '8001'"));
        // The window goes before the store is closed under it. The new one is made without a
        // login; the operator is still set in the session, and the lines belong to that name.
        till.window.reset();
        Store::close();
        till.window = std::make_unique<TillWindow>();
        till.window->show();
        // Row 0 is now the sole entry, as the second sale left the list when it came back.
        chooseRow(0, Qt::Key_Return);
        QCOMPARE(till.lines(), first);
        QCOMPARE(total(), firstTotal);
        QCOMPARE(member().cardNumber, QStringLiteral("8001"));
        QCOMPARE(member().balance, QStringLiteral("80"));
        QCOMPARE(heldSaleCount(), 0);
        // Nothing was posted, counted or moved meanwhile.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxsd")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 0);
        // Stock is untouched for both products, although each was in a held sale.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT kc FROM spxx ORDER BY id")), (QStringList{"kc=0", "kc=0"}));
    }

    // A till killed right after holding a sale finds it held at the next start, its lines
    // out of the sale in progress.
    void aHeldSaleSurvivesAKill()
    {
        TempStore home;
        // The helper opens the same store from its own process, so it is closed here first.
        Store::close();
        QProcess till;
        till.start(QCoreApplication::applicationDirPath() + QStringLiteral("/till_hold_helper"), {home.home()});
        QVERIFY(till.waitForReadyRead(30000));
        // The helper reports "held" once the sale is set aside, so the kill cannot come too early;
        // kill() then ends it without any chance to tidy up or write more.
        QCOMPARE(till.readLine().trimmed(), QByteArray("held"));
        till.kill();
        QVERIFY(till.waitForFinished(10000));
        QVERIFY(Store::open(home.storePath()).isEmpty());
        const QList<HeldSale> held = heldSales();
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.first().lineCount, 2);
        QCOMPARE(held.first().total.toPlainText(), QStringLiteral("10"));
        QCOMPARE(held.first().note, QStringLiteral("等一下"));
        // The two counts together show that the lines moved as a whole: none left in the sale in
        // progress, none lost or doubled.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxssp")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM held_line")).toInt(), 2);
    }

    // A held sale may be given up, after a question; the handover tells what is still held.
    void aHeldSaleIsDiscardedOnlyOnYes()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("可乐"), QStringLiteral("3.5"));
        for (int i = 0; i < 2; ++i) {
            till.scan(QStringLiteral("1"));
            till.dialogs.inputs.enqueue({true, QString()});
            till.key(Qt::Key_F5);
        }
        for (const bool yes : {false, true}) {
            // Answers the question that Delete raises. On no the sale stays and the count is 2; on
            // yes one goes and 1 is left.
            till.dialogs.answers.enqueue(yes);
            QTimer::singleShot(0, [] {
                QWidget *dialog = QApplication::activeModalWidget();
                QVERIFY(qobject_cast<HeldSalesDialog *>(dialog));
                QWidget *list = dialog->findChild<QTableWidget *>(QStringLiteral("heldSales"));
                // No row is chosen first, so the list must open with one already current.
                QTest::keyClick(list, Qt::Key_Delete);
                // Delete leaves the list open whatever the answer; Escape closes it so that F6 can
                // return.
                QTest::keyClick(list, Qt::Key_Escape);
            });
            till.key(Qt::Key_F6);
            QCOMPARE(heldSaleCount(), yes ? 1 : 2);
        }
        QVERIFY(till.dialogs.shown.last().startsWith(QStringLiteral("确定放弃")));
        till.scan(QStringLiteral("1"));
        lb::Sale &sale = till.window->sale();
        lb::postSale(sale, {sale.totalText(), sale.totalText(), "0", "0", "0", "0"});
        till.find<QAction>("N3")->trigger();
        // The sale still held is named apart and adds nothing to the count or the 3.5.
        QCOMPARE(till.find<QLabel>("handoverStatus")->text(), QStringLiteral("已交班：1 笔，合计 3.5 元；还有 1 笔挂单"));
    }

    // A pasted column of codes keeps its first line: a code never holds a line break.
    void aPastedColumnOfCodesKeepsItsFirstLine()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3"));
        // insert() puts the whole text in at once, as a paste does. The cut must come at the "\r"
        // already, or it would stay at the end of the code and the product would not be found.
        till.entry()->insert(QStringLiteral("6901\r\n6902\n6903"));
        QCOMPARE(till.entry()->text(), QStringLiteral("6901"));
        till.key(Qt::Key_Return);
        QCOMPARE(till.lines(), QStringList{"6901|3|1|3|1|3"});
    }

    // A code not added stays in the field, and the next scan replaces it.
    void aScanAfterAnUnknownCodeReplacesIt()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3"));
        till.dialogs.answers << false;
        till.scan(QStringLiteral("999"));
        QCOMPARE(till.dialogs.shown, QStringList{QStringLiteral("这是新商品,确定要添加吗？")});
        QCOMPARE(till.entry()->text(), QStringLiteral("999"));
        till.dialogs.clear();
        // Typed without clearing the field first. If the keys were added to what is there, the
        // code would read 9996901 and raise the question again.
        till.scan(QStringLiteral("6901"));
        QCOMPARE(till.dialogs.shown, QStringList());
        QCOMPARE(till.lines(), QStringList{"6901|3|1|3|1|3"});
    }

    void aScanAfterAStoreErrorWorksOnceTheCauseIsGone()
    {
        Till till;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3"));
        // The trigger makes SQLite refuse each new line with an error, while reading the product
        // still works, so the failure comes at the last step of the scan.
        TempStore::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON posxssp BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        till.scan(QStringLiteral("6901"));
        QCOMPARE(till.dialogs.shown.size(), 1);
        QVERIFY(till.lines().isEmpty());
        QCOMPARE(till.entry()->text(), QStringLiteral("6901")); // the code stays
        // With the cause gone the same window must work again, without a restart or a reopened
        // store.
        TempStore::exec(QStringLiteral("DROP TRIGGER refuse"));
        till.dialogs.clear();
        till.scan(QStringLiteral("6901")); // the next scan replaces it
        QCOMPARE(till.dialogs.shown, QStringList());
        QCOMPARE(till.lines(), QStringList{"6901|3|1|3|1|3"});
    }

    void aReceiptThatDidNotPrintStaysInTheStatusBar()
    {
        Till till;
        // Kept for the whole test: the same label is shown and hidden, not made anew for each
        // report.
        auto *notice = till.find<QLabel>("ReceiptNotice");
        ReceiptStatus::instance().reportNotPrinted(QStringLiteral("打印服务无响应"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("小票未打印：打印服务无响应"));
        // A failed receipt must not open a dialog, which would hold up the next customer's scans.
        QVERIFY(till.dialogs.shown.isEmpty());
        // The next receipt that prints takes the notice away, and the shared status is left clear
        // for whatever runs after.
        ReceiptStatus::instance().reportPrinted();
        QVERIFY(!notice->isVisible());
    }
};

QTEST_MAIN(TillWindowTest)
#include "tst_till_window.moc"
