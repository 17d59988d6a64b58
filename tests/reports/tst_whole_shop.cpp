// The reports window's "全店": the sales journal, product sales and shift reports of every
// till, read from the shop server the tills uploaded to, next to each till's own "本机".

#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "reports/report_tab.h"
#include "reports/reports_window.h"
#include "shift/shift_totals.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/outbox.h"
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"
#include "till/sale.h"
#include "till/selected_member.h"
#include "ui/query_model.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace lb;
using lbtest::TempStore;

namespace {

// The sales and handovers posted below all fall on this day; the bulk rows of the long report lie
// a day earlier.
const QDate kDay(2014, 7, 24);
const QString kSeller = QStringLiteral("收银员甲");
const QString kOther = QStringLiteral("收银员乙");
// Upper bound for the waits on uploads and footers. A wait ends as soon as its condition holds, so
// a generous value costs nothing on a passing run.
constexpr int kWaitMs = 30000;

struct Line {
    const char *product;
    const char *quantity;
};

// Gives a till its master data. Category 3 is set on product 6902 for the category case, and the
// payment method ids 1 and 2 are the ones paidBy names in the second till's split payment.
void addShop()
{
    TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("2.5"), true, true,
                          QStringLiteral("1.2"));
    TempStore::addProduct(QStringLiteral("6902"), QStringLiteral("散装米"), QStringLiteral("4.4"));
    TempStore::exec(QStringLiteral("UPDATE spxx SET lbid = 3 WHERE id = '6902'"));
    TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("1"));
    TempStore::addMember(QStringLiteral("0001"), QStringLiteral("张三"), QString(), QStringLiteral("VIP"),
                         QStringLiteral("0"));
    TempStore::exec(QStringLiteral("INSERT INTO payment_method (id, mc) VALUES (1, '微信'), (2, '支付宝')"));
}

OtherPayment paidBy(int id, const char *name, const char *amount)
{
    PaymentMethod method;
    method.id = id;
    method.name = QString::fromUtf8(name);
    return {method, QLatin1String(amount)};
}

// A sale posted as the till posts it (its entry queued in the outbox), at `time` today.
void sell(const QString &seller, const QTime &time, const QList<Line> &lines, bool member = false,
          const QList<OtherPayment> &others = {})
{
    // The clock stays at this time after the sale, so each sale and handover sets its own.
    Clock::setFixed(QDateTime(kDay, time));
    session().currentOperator = seller;
    Decimal due;
    for (const Line &line : lines) {
        // The amount is worked out from the stored price, in Decimal: till 1's first sale is 2 ×
        // 2.5 + 1.25 × 4.4 = 10.5.
        const Decimal price = TempStore::number(QStringLiteral("SELECT sj FROM spxx WHERE id = ?"), {line.product});
        const Decimal amount = price * *Decimal::parse(QString::fromLatin1(line.quantity));
        due += amount;
        // Writes the open sale's line straight into the table, with an empty xsid, copying name,
        // category, price and cost from the product. The bound values go to sl, zhje, czy and the
        // product id, in that order.
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " SELECT '', id, spmc, lbid, sj, 1, sj, ?, ?, ?, cbj, 1 FROM spxx WHERE id = ?"),
                        {QLatin1String(line.quantity), amount.toVariant(), seller, line.product});
    }
    // The lines were written by SQL and not through the Sale, so it has to reload before it is
    // numbered and posted.
    Sale sale;
    sale.reload(true);
    sale.renumber();
    if (member) {
        SelectedMember chosen;
        chosen.attached = true;
        chosen.cardNumber = QStringLiteral("0001");
        chosen.name = QStringLiteral("张三");
        chosen.balance = QStringLiteral("0");
        sale.setMember(chosen);
    }
    const QString total = due.toPlainText();
    // Cash is what the other payments leave: for till 2's second sale 23.2 is due, 10 + 2.5 is
    // paid by other methods, and 10.7 remains.
    const QString cash = (due - otherPaymentsSum(others)).toPlainText();
    postSale(sale,
             {total, cash, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), others});
}

void handOver(const QString &seller, const QTime &time)
{
    // Has to follow the seller's sales in the same store. The clock is set to the same moment as
    // the text passed to totalShift. A failed QVERIFY returns from this helper, so an empty
    // optional is not dereferenced.
    Clock::setFixed(QDateTime(kDay, time));
    const std::optional<ShiftTotals> totals = totalShift(seller, timeText(QDateTime(kDay, time)));
    QVERIFY(totals);
    storeHandover(*totals);
}

// One way of filling the filters of one report tab.
struct Case {
    const char *name;
    const char *tab;       // the query button: Button1 journal, Button2 product sales, Button5 shifts
    const char *timeField; // the report's time: its rows come in its order, then by till
    // Runs after runCase has put the text fields back to neutral, so a case sets just what it is
    // about.
    std::function<void(ReportsWindow &)> filters;
};

// Finds a widget by its object name at any depth below the window. The result is null for an
// unknown name or another type, so the names must match the window's.
template <typename T> T *child(const ReportsWindow &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

void setText(ReportsWindow &window, const char *field, const QString &text)
{
    child<QLineEdit>(window, field)->setText(text);
}

void setTime(ReportsWindow &window, const char *picker, const QTime &time)
{
    child<QDateTimeEdit>(window, picker)->setDateTime(QDateTime(kDay, time));
}

// The same list drives the tills' own reports and the whole-shop test, and its names are the keys
// of expected_, so they must be unique. The order counts too: the stopped-server test takes index
// 0 as today's journal and index 5 as today's product sales.
const QList<Case> &cases()
{
    static const QList<Case> all{
        {"journal, today", "Button1", "xsrq", [](ReportsWindow &) {}},
        {"journal, one operator", "Button1", "xsrq", [](ReportsWindow &w) { setText(w, "Edit3", kOther); }},
        {"journal, member card", "Button1", "xsrq", [](ReportsWindow &w) { setText(w, "Edit6", QStringLiteral("0001")); }},
        {"journal, member name and operator", "Button1", "xsrq",
         [](ReportsWindow &w) {
             setText(w, "Edit6", QStringLiteral("张三"));
             setText(w, "Edit3", kSeller);
         }},
        {"journal, part of the day", "Button1", "xsrq",
         [](ReportsWindow &w) {
             // Leaves out till 1's sale at 10:00:01 and till 2's at 11:00:00, and keeps one sale
             // of each till at 10:00:02, where the order of the rows rests on the till alone.
             setTime(w, "DateTimePicker1", QTime(10, 0, 2));
             setTime(w, "DateTimePicker2", QTime(10, 0, 3));
         }},
        {"product sales, today", "Button2", "xsrq", [](ReportsWindow &) {}},
        {"product sales, one operator", "Button2", "xsrq", [](ReportsWindow &w) { setText(w, "Edit4", kOther); }},
        {"product sales, one product", "Button2", "xsrq",
         [](ReportsWindow &w) { setText(w, "Edit2", QStringLiteral("6902")); }},
        {"product sales, one category and operator", "Button2", "xsrq",
         [](ReportsWindow &w) {
             // addShop gave 6902 category 3 and kSeller sold it on both tills, so the two filters
             // together still find a row from each till.
             child<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("3"));
             setText(w, "Edit4", kSeller);
         }},
        {"shifts, today", "Button5", "jbdate", [](ReportsWindow &) {}},
        {"shifts, part of the day", "Button5", "jbdate",
         [](ReportsWindow &w) { setTime(w, "DateTimePicker6", QTime(18, 0, 1)); }},
    };
    return all;
}

ReportTab *tabOf(ReportsWindow &window, const char *button)
{
    // A name other than Button1 and Button2 falls through to the shift report, so a new tab needs
    // its own branch here.
    const QString name = QLatin1String(button);
    return name == u"Button1" ? window.journal() : name == u"Button2" ? window.productSales() : window.shifts();
}

// A report as loaded: its rows (every field as the grid shows it, in order) and footers.
struct Loaded {
    QStringList fields;
    QList<QStringList> rows;
    QMap<QString, Decimal> footers; // caption -> footer, "count" -> the record count
};

Loaded loaded(ReportTab *tab)
{
    // Turns the report into plain text and decimals, so that two tills' results can be merged and
    // compared with the shop's. fetchAll comes first because the model holds just the blocks
    // loaded so far.
    QueryModel *model = tab->result();
    model->fetchAll();
    Loaded out;
    out.fields = model->fields();
    for (int r = 0; r < model->recordCount(); ++r) {
        QStringList row;
        for (const QString &field : out.fields)
            row << displayText(model->value(r, field));
        out.rows << row;
    }
    // Kept among the footers so that addTillReports sums it the same way: 2 journal rows per till
    // make 4 for the shop.
    out.footers[QStringLiteral("count")] = Decimal(static_cast<long long>(model->totalRecordCount()));
    // Model column 0 has no entry in columns(), hence c - 1. A sum that can't be parsed becomes
    // -1: if that happens everywhere, two tills add up to -2 against the shop's -1, and the
    // comparison fails instead of matching on blanks.
    for (int c = 1; c < model->columnCount(); ++c)
        if (model->columns()[c - 1].footer == Footer::Sum)
            out.footers[model->columns()[c - 1].caption] = Decimal::parse(model->footerText(c)).value_or(Decimal(-1));
    return out;
}

Loaded runCase(ReportsWindow &window, const Case &c)
{
    // One window serves many cases in a row, so the text fields and the category are reset here.
    // The time pickers are not, so a range left by the case before has to be undone by FormShow.
    window.FormShow();
    for (const char *field : {"Edit3", "Edit6", "Edit4", "Edit2"})
        setText(window, field, QString());
    child<QComboBox>(window, "ComboBox1")->setEditText(QStringLiteral("所有商品"));
    c.filters(window);
    QTest::mouseClick(child<QPushButton>(window, c.tab), Qt::LeftButton);
    QueryModel *model = tabOf(window, c.tab)->result();
    // The footers can arrive later than the rows, so the event loop runs until they are ready. A
    // timeout just warns and leaves the verdict to the comparison of the footers.
    if (!QTest::qWaitFor([&] { return model->footersReady(); }, kWaitMs))
        qWarning("footers not ready");
    return loaded(tabOf(window, c.tab));
}

} // namespace

// Builds two tills one after the other, uploads both to one server and keeps their own reports as
// the expected result for the whole shop. The tests share that server and the second till's store
// and run in the order declared, so one that adds rows, stops or pauses the server must put things
// back before it ends.
class WholeShopTest : public QObject {
    Q_OBJECT

private:
    // Declared before the store and the dialogs, so it outlives them when the object goes.
    lbtest::PgServer server_;
    // Describes the shop database; upload works on a copy that carries the till's number.
    ServerSettings settings_;
    std::unique_ptr<TempStore> store_; // the till in use: the second one once both have sold
    std::unique_ptr<lbtest::ScriptedDialogs> dialogs_;
    QMap<QString, Loaded> expected_; // per case: both tills' "本机" together, "till" first

    // Both tills' own reports, each row with its till's number, in the order of the
    // report's time and then the till.
    void addTillReports(int till)
    {
        // initTestCase sets the window server after both tills are done, so this window reads the
        // till's own store.
        ReportsWindow window;
        window.show();
        for (const Case &c : cases()) {
            const Loaded own = runCase(window, c);
            Loaded &all = expected_[QLatin1String(c.name)];
            // The shop's report has the till as its first field, so the expected rows get it in
            // front as well. The time field is looked up in this widened list, which keeps its
            // index right for the widened rows.
            all.fields = QStringList{QStringLiteral("till")} + own.fields;
            for (const QStringList &row : own.rows)
                all.rows << QStringList{QString::number(till)} + row;
            for (auto it = own.footers.begin(); it != own.footers.end(); ++it)
                all.footers[it.key()] += it.value();
            const qsizetype time = all.fields.indexOf(QLatin1String(c.timeField));
            // Merges the tills' rows by time and then till number: at 10:00:02 till 1's row comes
            // before till 2's. The stable sort keeps lines of one sale, equal in both keys, in the
            // order the till showed them.
            std::stable_sort(all.rows.begin(), all.rows.end(), [time](const QStringList &a, const QStringList &b) {
                return std::pair(a[time], a[0].toInt()) < std::pair(b[time], b[0].toInt());
            });
        }
    }

    void upload(int till)
    {
        // Sends the outbox of the store now open, so it has to run before openTill replaces that
        // store.
        ServerSettings settings = settings_;
        settings.till = till;
        ShopServerLink link(settings, store_->storePath(), lbtest::quickUploadTimings());
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(lbtest::pendingEntries(), 0, kWaitMs);
        QVERIFY(link.stop());
    }

    void openTill(int till)
    {
        // make_unique builds the new object before the assignment releases the old one, so without
        // these resets two stores would exist at once.
        dialogs_.reset();
        store_.reset();
        store_ = std::make_unique<TempStore>();
        dialogs_ = std::make_unique<lbtest::ScriptedDialogs>();
        // The outbox is off while the shop's products and members are added, and on again for the
        // sales and handovers that are to be uploaded.
        setOutboxEnabled(false);
        addShop();
        setOutboxEnabled(true);
        // Till 2 sells in the same second as till 1 at 10:00:02: the shop's rows of one
        // second come by till.
        if (till == 1) {
            sell(kSeller, QTime(10, 0, 1), {{"6901", "2"}, {"6902", "1.25"}}, true);
            sell(kOther, QTime(10, 0, 2), {{"6902", "0.5"}});
            handOver(kSeller, QTime(18, 0, 0));
        } else {
            sell(kSeller, QTime(10, 0, 2), {{"6901", "1"}});
            sell(kSeller, QTime(11, 0, 0), {{"6902", "3"}, {"6901", "4"}}, true,
                 {paidBy(1, "微信", "10"), paidBy(2, "支付宝", "2.5")});
            handOver(kSeller, QTime(18, 0, 5));
        }
        // Evening, later than the last sale and handover, so a report of today can reach them.
        Clock::setFixed(QDateTime(kDay, QTime(20, 0)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        settings_ = server_.createShopDatabase();
        // Each till's reports must be read before the next openTill drops its store. Till 2's
        // store stays open for the tests.
        for (int till : {1, 2}) {
            openTill(till);
            upload(till);
            addTillReports(till);
        }
        setWindowServer(std::make_unique<WindowServer>(settings_));
    }

    void cleanupTestCase()
    {
        setWindowServer(nullptr);
        // The dialogs go before the store, the reverse of the order in which openTill makes them.
        dialogs_.reset();
        store_.reset();
        setOutboxEnabled(false);
    }

    void init()
    {
        // Each test starts at the same evening time and with no messages left over, since several
        // check that none was shown.
        Clock::setFixed(QDateTime(kDay, QTime(20, 0)));
        dialogs_->clear();
    }

    void aStandaloneTillShowsNoChoice()
    {
        setWindowServer(nullptr);
        {
            // The inner block ends this window before the server is set again; the choice is then
            // looked for in a fresh window.
            ReportsWindow window;
            window.show();
            QVERIFY(!window.shopScope()->isVisible());
            QVERIFY(window.localScope()->isChecked());
        }
        setWindowServer(std::make_unique<WindowServer>(settings_));
        ReportsWindow window;
        window.show();
        QVERIFY(window.shopScope()->isVisible());
        QCOMPARE(window.shopScope()->text(), QStringLiteral("全店"));
        QCOMPARE(window.localScope()->text(), QStringLiteral("本机"));
    }

    void wholeShopIsBothTillsTogether_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    void wholeShopIsBothTillsTogether()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        ReportsWindow window;
        window.show();
        // The scope is chosen before runCase, so the case also relies on FormShow leaving that
        // choice alone.
        QTest::mouseClick(window.shopScope(), Qt::LeftButton);
        QVERIFY(window.shopScope()->isChecked());
        const Loaded shop = runCase(window, c);
        QVERIFY2(dialogs_->shown.isEmpty(), qPrintable(dialogs_->shown.join(u'\n')));
        const Loaded &both = expected_[QLatin1String(c.name)];
        // Keeps an empty report from passing by matching an empty expectation.
        QVERIFY(!both.rows.isEmpty());
        QCOMPARE(tabOf(window, c.tab)->result()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("收银台"));
        QCOMPARE(shop.fields, both.fields);
        QCOMPARE(shop.rows, both.rows);
        QCOMPARE(shop.footers, both.footers);
    }

    // Rows beyond one block come as the grid scrolls, in order, none twice; the footers
    // count them all; the export writes every one.
    void aLongReportComesInBlocksAndExportsWhole()
    {
        // Writes 1234 rows straight into the shop database, three tills to a second: n = 3, 4 and
        // 5 fall on 08:00:01 at tills 1, 2 and 3. The id holds n, from which the loop below works
        // out the expected till, and origin 'bulk' marks the rows for removal.
        server_.shopExec(QStringLiteral(
            "INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, till, origin, entry, line)"
            " SELECT 'P' || n, '2014-07-23 ' || to_char(time '08:00' + (n / 3) * interval '1 second', 'HH24:MI:SS'),"
            " '收银员丙', 0.01 * n, 0.01 * n, 0, 0.01 * n, 0, 0, 0.001, 1 + n % 3, 'bulk', n, 1"
            " FROM generate_series(1, 1234) AS n"));
        ReportsWindow window;
        window.show();
        QTest::mouseClick(window.shopScope(), Qt::LeftButton);
        // This operator occurs in the bulk rows alone. The start goes back a day because those
        // rows are dated 2014-07-23.
        setText(window, "Edit3", QStringLiteral("收银员丙"));
        child<QDateTimeEdit>(window, "DateTimePicker1")->setDateTime(QDateTime(kDay.addDays(-1), QTime(0, 0)));
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        QueryModel *model = window.journal()->result();
        QCOMPARE(model->recordCount(), QueryModel::BlockSize);
        QVERIFY(model->canFetchMore());
        // Two blocks are loaded by here and the rest in two more calls further down, so the test
        // needs a BlockSize from 309 to 617 (4 × 309 = 1236, 2 × 617 = 1234).
        model->fetchMore();
        QCOMPARE(model->recordCount(), 2 * QueryModel::BlockSize);
        QTRY_VERIFY_WITH_TIMEOUT(model->footersReady(), kWaitMs);
        QCOMPARE(model->totalRecordCount(), 1234);
        // 0.01 * (1 + ... + 1234), and the profit 1234 * 0.001 less
        QCOMPARE(model->footerText(4), QStringLiteral("7619.95"));
        QCOMPARE(model->footerText(14), QStringLiteral("7618.716"));

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("shop.xls"));
        // The file name must be waiting before the click, because the export asks for it while the
        // click is handled.
        dialogs_->fileNames << file;
        QTest::mouseClick(child<QPushButton>(window, "Button8"), Qt::LeftButton);
        QCOMPARE(dialogs_->shown.last(), QStringLiteral("数据导出完毕！"));
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(file);
        QCOMPARE(sheets.size(), 1);
        const QList<QList<QVariant>> &rows = sheets[0].rows;
        // 1234 rows below one header row, which holds field names rather than the grid's captions.
        QCOMPARE(rows.size(), 1235);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("till"));
        QCOMPARE(rows[0].value(1).toString(), QStringLiteral("xsrq"));
        QCOMPARE(model->recordCount(), 2 * QueryModel::BlockSize); // the export read on its own

        model->fetchMore();
        model->fetchMore();
        QVERIFY(!model->canFetchMore());
        QCOMPARE(model->recordCount(), 1234);
        QSet<QString> seen;
        for (int r = 0; r < model->recordCount(); ++r) {
            // 'P7' gives n = 7 and so till 1 + 7 % 3 = 2, the formula of the INSERT.
            const int n = model->value(r, QStringLiteral("id")).toString().mid(1).toInt();
            QCOMPARE(model->value(r, QStringLiteral("till")).toInt(), 1 + n % 3);
            seen.insert(model->value(r, QStringLiteral("id")).toString());
            // The file holds the grid's rows in the grid's order, the till as a number.
            QCOMPARE(rows[r + 1].value(0).toDouble(), double(1 + n % 3));
            QCOMPARE(rows[r + 1].value(2).toString(), model->value(r, QStringLiteral("id")).toString());
            if (r == 0)
                continue;
            const auto key = [&](int row) {
                return std::pair(model->value(row, QStringLiteral("xsrq")).toString(),
                                 model->value(row, QStringLiteral("till")).toInt());
            };
            // Pairs compare by time first and then by till. No two bulk rows share both, so this
            // order is unambiguous.
            QVERIFY(key(r - 1) <= key(r));
        }
        QCOMPARE(seen.size(), 1234);
        // The later tests share this database and count its rows.
        server_.shopExec(QStringLiteral("DELETE FROM posxsd WHERE origin = 'bulk'"));
    }

    void aStoppedServerIsToldAndTheTillsOwnReportsStillWork()
    {
        ReportsWindow window;
        window.show();
        QTest::mouseClick(window.shopScope(), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        // Shows that the server did answer, so the messages below come from stopping it.
        QVERIFY(window.journal()->result()->recordCount() > 0);

        server_.stop();
        for (const char *button : {"Button1", "Button2", "Button5"}) {
            dialogs_->clear();
            QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
            // value(0) gives an empty string when no message was shown, so the check fails with a
            // report rather than an index assertion.
            QVERIFY2(dialogs_->shown.value(0).startsWith(QStringLiteral("商店服务器未连接，不能查看全店报表。")),
                     qPrintable(dialogs_->shown.join(u'\n')));
        }
        QTest::mouseClick(window.localScope(), Qt::LeftButton);
        dialogs_->clear();
        // A till's own report begins with its own first field, with no till column in front.
        // QByteArray makes the comparisons go by content; two plain char pointers would compare
        // addresses.
        for (const Case &c : cases())
            QCOMPARE(runCase(window, c).fields.value(0), QLatin1String(c.timeField == QByteArray("jbdate") ? "czy"
                                                                       : c.tab == QByteArray("Button1")    ? "xsrq"
                                                                                                           : "xsid"));
        // The store in use is till 2's: two sales, and 1 + 2 = 3 product lines.
        QCOMPARE(runCase(window, cases()[0]).rows.size(), 2);
        QCOMPARE(runCase(window, cases()[5]).rows.size(), 3);
        QVERIFY(dialogs_->shown.isEmpty());

        // Once the server is back, "全店" reads again.
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        // The window is the one from before the stop, so it has to recover without being reopened.
        // It finds two sales from each till.
        QTest::mouseClick(window.shopScope(), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        QCOMPARE(window.journal()->result()->recordCount(), 4);
    }

    // A hung server (stopped, its kernel still answering) ends the call at its bound.
    void aHungServerDoesNotHoldTheWindow()
    {
        ReportsWindow window;
        window.show();
        QTest::mouseClick(window.shopScope(), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        server_.pause();
        // The click returns when its handler does, so resume is reached because the call gives up
        // by itself; without a bound the test would hang here.
        QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
        server_.resume();
        QVERIFY2(dialogs_->shown.value(0).startsWith(QStringLiteral("商店服务器未连接，不能查看全店报表。")),
                 qPrintable(dialogs_->shown.join(u'\n')));
        dialogs_->clear();
        // The same query in the same window must work after the pause and find the 3 + 3 product
        // lines of both tills.
        QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
        QVERIFY2(dialogs_->shown.isEmpty(), qPrintable(dialogs_->shown.join(u'\n')));
        QCOMPARE(window.productSales()->result()->recordCount(), 6);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(WholeShopTest)
#include "tst_whole_shop.moc"
