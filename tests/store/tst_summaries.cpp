/*
 * Checks that the summary tables kept by the postings equal a rebuild from the detail rows, that
 * report footers read from them equal the sums over the report's rows, and that older stores gain
 * them when opened. One store is filled once, from a fixed random seed, through the real sale,
 * stock and top-up postings, and is then shared by the tests in the order they are declared. A
 * test that changes it must therefore leave the summaries correct: by posting, by rolling back, or
 * by letting the upgrade rebuild them.
 */
#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "maintenance/data_cleanup.h"
#include "members/member_top_up.h"
#include "reports/report_queries.h"
#include "stock/stock_lines.h"
#include "stock/stock_posting.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/store_upgrade.h"
#include "store/summaries.h"
#include "store/summary_build.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"
#include "ui/store_opening.h"

#include <QApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

// Lets a TimeBounds sit in a QVariant, which is how Qt Test carries it from the data table to
// QFETCH.
Q_DECLARE_METATYPE(lb::TimeBounds)

using namespace lb;
using lbtest::TempStore;

namespace {

const QStringList kOperators{QStringLiteral("张敏"), QStringLiteral("李静"), QStringLiteral("王强")};
// Day 0 is 20 July 2014 and day 4 is 24 July; the code below names days by this offset.
const QDate kFirstDay(2014, 7, 20);
constexpr int kDays = 5;

// The price is text so that it can be parsed as an exact decimal; the cost is a QVariant so that
// it can be a whole number, a real or NULL.
struct Product {
    const char *code;
    int category;
    const char *price;
    QVariant cost;
};
// 6903 has no cost, and the long fractions strain the summing: 7.777777 times 0.75 is 5.83333275,
// finer than a millionth.
const Product kProducts[] = {{"6901", 1, "3.5", 2},    {"6902", 1, "12.25", 8.125}, {"6903", 2, "0.333", QVariant()},
                             {"6904", 2, "99.99", 60}, {"6905", 3, "1", 0.5},       {"6906", 3, "7.777777", 5}};

// A time of the day: the first and last second of a day come up often.
QTime someTime(QRandomGenerator &random)
{
    // Midnight and 23:59:59 get one chance in six each, besides the times drawn at random.
    switch (random.bounded(6)) {
    case 0:
        return QTime(0, 0);
    case 1:
        return QTime(23, 59, 59);
    default:
        return QTime(int(random.bounded(24)), int(random.bounded(60)), int(random.bounded(60)));
    }
}

// One sale through the till's posting: lines parked for its operator, loaded, settled.
// Returns and odd stored values (a text that is no number, a number with text after it)
// come up among the lines; a member pays part by stored value.
void postRandomSale(QRandomGenerator &random, const QDateTime &when)
{
    const QString seller = kOperators[int(random.bounded(kOperators.size()))];
    // Set before anything is parked or loaded: the lines below carry the same operator, and the
    // posting takes its operator and time from the session and the clock.
    session().currentOperator = seller;
    Clock::setFixed(when);
    const int lines = 1 + int(random.bounded(4));
    for (int i = 0; i < lines; ++i) {
        const Product &p = kProducts[random.bounded(int(std::size(kProducts)))];
        const int pick = int(random.bounded(8));
        // A pick of 0 is a return and 1 a part quantity; 2 to 7 give 3, 1, 2, 3, 1, 2.
        const QVariant quantity = pick == 0 ? QVariant(-1) : pick == 1 ? QVariant(0.75) : QVariant(1 + pick % 3);
        const Decimal price = Decimal::parseOrZero(QString::fromLatin1(p.price));
        // Exact decimal arithmetic: 0.333 times 3 is 0.999, without the rounding of doubles.
        QVariant amount = (price * Decimal::fromVariant(quantity)).toVariant();
        // Each odd text comes up about once in 25 lines. SQLite's arithmetic reads abc as 0 and 2x
        // as 2, and the postings have to count such a text just as the rebuild does.
        if (random.bounded(25) == 0)
            amount = QStringLiteral("abc");
        else if (random.bounded(25) == 0)
            amount = QStringLiteral("2x");
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 1)"),
                        {QLatin1String(p.code), QStringLiteral("商品"), p.category, price.toVariant(), price.toVariant(),
                         quantity, amount, seller, p.cost});
    }
    Sale sale;
    sale.reload(true);
    sale.renumber();
    // Drawn from 0.00 to 199.99, with no tie to the amounts of the lines.
    const QString due = QString::number(random.bounded(20000) / 100.0, 'f', 2);
    PostingAmounts amounts{due, due, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // About a quarter of the sales are paid by card and a quarter have a member; the rest, 2 and
    // 3, get change.
    switch (random.bounded(4)) {
    case 0:
        amounts.cash = QStringLiteral("0");
        amounts.card = due;
        break;
    case 1: {
        SelectedMember member;
        member.attached = true;
        // The member that fillShop adds; the balance here is a fixed text, not read back from the
        // store.
        member.cardNumber = QStringLiteral("8001");
        member.name = QStringLiteral("会员甲");
        member.balance = QStringLiteral("5000");
        member.points = QStringLiteral("0");
        sale.setMember(member);
        amounts.stored = QStringLiteral("1.5");
        amounts.discount = QStringLiteral("0.3");
        break;
    }
    default:
        amounts.change = QStringLiteral("0.7");
        // Cash covers the due amount plus the change: 12.30 due gives 13.00 in cash and 0.70 back.
        amounts.cash = QString::number(due.toDouble() + 0.7, 'f', 2);
    }
    postSale(sale, amounts);
}

// Puts one line on a stock document and posts it at once; the quantity is 1 to 9, while the
// document's amounts are fixed.
void postStockDocument(QRandomGenerator &random, const QDateTime &when)
{
    Clock::setFixed(when);
    session().currentOperator = kOperators[0];
    const Product &p = kProducts[random.bounded(int(std::size(kProducts)))];
    addStockLine(findStockProduct(QLatin1String(p.code)),
                 {QLatin1String(p.code), QStringLiteral("2.35"), QString::number(1 + random.bounded(9)),
                  QStringLiteral("供货商甲")});
    lb::postStockDocument(
        {QStringLiteral("进货"), QStringLiteral("供货商甲"), QStringLiteral("30.1"), QStringLiteral("28"), QString()});
}

// A few days of sales, stock documents and top-ups through the real postings, one day
// cleaned up after.
void fillShop(quint32 seed)
{
    // The same seed gives the same shop on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    for (const Product &p : kProducts)
        TempStore::addProduct(QLatin1String(p.code), QStringLiteral("商品"), QLatin1String(p.price), true, true,
                              QStringLiteral("2"), p.category);
    TempStore::addMemberCategory(QStringLiteral("普通"), QStringLiteral("1"));
    TempStore::addMember(QStringLiteral("8001"), QStringLiteral("会员甲"), QStringLiteral("138"), QStringLiteral("普通"),
                         QStringLiteral("5000"));
    for (int day = 0; day < kDays; ++day) {
        // 25 sales on each of 5 days make 125, next to one stock document and one top-up a day.
        for (int i = 0; i < 25; ++i)
            postRandomSale(random, QDateTime(kFirstDay.addDays(day), someTime(random)));
        postStockDocument(random, QDateTime(kFirstDay.addDays(day), someTime(random)));
        Clock::setFixed(QDateTime(kFirstDay.addDays(day), someTime(random)));
        QVERIFY(topUpMember(QStringLiteral("8001"), QStringLiteral("100"), QStringLiteral("120.5")).done);
    }
    // Cleaning up day 1 makes the summaries show that they also lose rows, not only gain them.
    cleanUpStore({kFirstDay.addDays(1), kFirstDay.addDays(1)});
    Clock::useSystem();
}

QStringList allSummaryRows()
{
    // One text per summary, headed by its table name, so that a failed comparison shows which
    // table differs.
    QStringList rows;
    for (const Summary &summary : summaries())
        rows << summary.table + QStringLiteral(": ")
                    + TempStore::rows(QStringLiteral("SELECT * FROM ") + summary.table).join(u'|');
    return rows;
}

// Drops what a summary build made: the store as an older program left it.
void makeOlderLayout()
{
    for (const Summary &summary : summaries())
        TempStore::exec(QStringLiteral("DROP TABLE %1").arg(summary.table));
    // With the marker table gone too, the store looks as if no build had ever run.
    TempStore::exec(QStringLiteral("DROP TABLE %1").arg(summariesMarkerTable()));
}

TimeBounds bounds(int fromDay, const QTime &fromTime, int toDay, const QTime &toTime)
{
    return {QDateTime(kFirstDay.addDays(fromDay), fromTime), QDateTime(kFirstDay.addDays(toDay), toTime)};
}

} // namespace

class SummariesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        store_ = std::make_unique<TempStore>();
        fillShop(20140720);
        // 125 sales less the 25 of the cleaned-up day leave about 100; 90 or fewer would mean that
        // the filling went wrong.
        QVERIFY(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxsd")).toInt() > 90);
    }

    void cleanupTestCase() { store_.reset(); }

    // Sales with returns, members, several operators and stored value, stock documents,
    // top-ups and a cleanup, all through the postings: the summaries are what a build
    // from the detail rows gives.
    void postingsKeepTheSummariesExact()
    {
        const QStringList differences = summaryDifferences(Store::database());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        // One day fewer, because the cleanup took day 1 out of sale_days; stock_days below keeps
        // all five.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM sale_days")).toInt(), kDays - 1);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM sale_days WHERE rq = ?"),
                                   {dayText(kFirstDay.addDays(1))})
                     .toInt(),
                 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM stock_days")).toInt(), kDays);
        // Top-ups are summed in millionths: 5 times 120.5 is 602.5, held as 602500000.
        QCOMPARE(TempStore::number(QStringLiteral("SELECT SUM(je) FROM top_up_days")),
                 Decimal(qint64(kDays)) * Decimal::parseOrZero(QStringLiteral("120.5")) * Decimal(1000000));
    }

    // A sale of more lines than one statement writes summary rows for (products, and
    // operators' categories): the summaries stay what a rebuild gives.
    void aLongSaleKeepsTheSummariesExact()
    {
        session().currentOperator = kOperators[1];
        Clock::setFixed(QDateTime(kFirstDay.addDays(3), QTime(12, 0)));
        // 75 different products in 40 categories, 100 to 139, none of them used by fillShop, so
        // each product and each category needs summary rows that do not exist yet.
        for (int i = 0; i < 75; ++i)
            TempStore::exec(QStringLiteral(
                                "INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                " VALUES ('', ?, '商品', ?, 2.5, 1, 2.5, ?, ?, ?, 1.25, 1)"),
                            {QStringLiteral("L%1").arg(i), 100 + i % 40, 1 + i % 3, 2.5 * (1 + i % 3), kOperators[1]});
        Sale sale;
        sale.reload(true);
        sale.renumber();
        // 25 lines each of 1, 2 and 3 pieces at 2.5 come to 375.
        postSale(sale, {sale.totalText(), sale.totalText(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0")});
        Clock::useSystem();
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM line_days_product WHERE spid LIKE 'L%'")).toInt(),
                 75);
        const QStringList differences = summaryDifferences(Store::database());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    // The check sees a summary that went wrong.
    void theCheckFindsAWrongSummary()
    {
        // Never committed, so the wrong figure is rolled back at the end and the tests after this
        // one find correct summaries.
        Transaction change;
        TempStore::exec(QStringLiteral("UPDATE line_days_operator_category SET zhje = zhje + 1 WHERE (rq, czy, lbid)"
                                       " = (SELECT rq, czy, lbid FROM line_days_operator_category LIMIT 1)"));
        const QStringList differences = summaryDifferences(Store::database());
        QCOMPARE(differences.size(), 2); // the stored row and the rebuilt one
        QVERIFY2(differences.first().startsWith(QStringLiteral("line_days_operator_category stored: ")),
                 qPrintable(differences.first()));
    }

    void footersFromSummariesEqualTheRows_data()
    {
        QTest::addColumn<int>("report"); // 0 journal, 1 product sales
        QTest::addColumn<TimeBounds>("range");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("category");
        // Whether the report offers footers from the summaries; it does not once a member or a
        // product narrows it.
        QTest::addColumn<bool>("fromSummary");
        // A day's summary can only stand for the whole day, so a range that cuts into a day needs
        // detail rows for the cut part. That is why there are ends one second inside a day, ranges
        // within one day and one across midnight.
        const struct {
            const char *name;
            TimeBounds range;
        } ranges[] = {
            {"whole days", bounds(0, QTime(0, 0), 4, QTime(23, 59, 59))},
            {"partial first day", bounds(0, QTime(10, 30), 4, QTime(23, 59, 59))},
            {"partial last day", bounds(0, QTime(0, 0), 3, QTime(12, 0, 1))},
            {"both ends partial", bounds(0, QTime(0, 0, 1), 4, QTime(23, 59, 58))},
            {"one day", bounds(2, QTime(0, 0), 2, QTime(23, 59, 59))},
            {"within one day", bounds(2, QTime(6, 0), 2, QTime(18, 0))},
            {"over midnight", bounds(2, QTime(12, 0), 3, QTime(12, 0))},
            {"cleaned-up day", bounds(1, QTime(0, 0), 1, QTime(23, 59, 59))},
            {"no sales", bounds(30, QTime(0, 0), 40, QTime(23, 59, 59))},
            {"ends swapped", bounds(3, QTime(0, 0), 2, QTime(23, 59, 59))},
        };
        for (const auto &r : ranges) {
            // Ten ranges with ten filters each give 100 rows, with names such as "one day, sales".
            auto row = [&](const char *filter) -> QTestData & { return QTest::addRow("%s, %s", r.name, filter); };
            row("journal") << 0 << r.range << ""
                           << ""
                           << "" << 0 << true;
            row("journal, operator") << 0 << r.range << "" << kOperators[1] << "" << 0 << true;
            row("journal, member") << 0 << r.range << "8001"
                                   << ""
                                   << "" << 0 << false;
            row("journal, member and operator") << 0 << r.range << "会员甲" << kOperators[0] << "" << 0 << false;
            row("sales") << 1 << r.range << ""
                         << ""
                         << "" << 0 << true;
            row("sales, operator") << 1 << r.range << "" << kOperators[2] << "" << 0 << true;
            row("sales, category") << 1 << r.range << ""
                                   << ""
                                   << "" << 2 << true;
            row("sales, operator and category") << 1 << r.range << "" << kOperators[0] << "" << 3 << true;
            row("sales, product") << 1 << r.range << ""
                                  << ""
                                  << "6902" << 0 << false;
            // 6903 belongs to category 2, so product, operator and category together can still
            // match rows.
            row("sales, product and operator") << 1 << r.range << "" << kOperators[1] << "6903" << 2 << false;
        }
    }

    // Whatever the range and filters, the footers are the exact sums over the report's rows.
    void footersFromSummariesEqualTheRows()
    {
        QFETCH(int, report);
        QFETCH(TimeBounds, range);
        QFETCH(QString, member);
        QFETCH(QString, op);
        QFETCH(QString, code);
        QFETCH(int, category);
        QFETCH(bool, fromSummary);
        const QStringList fields =
            report == 0 ? QStringList{"yfje", "sfje", "yhje", "xj", "xyk", "czk", "cbje", "lr"} : QStringList{"sl", "zhje"};
        // Category 0 in the data table means no category filter and is passed on as nullopt.
        const ReportQuery query =
            report == 0 ? salesJournalQuery(range, member, op)
                        : productSalesQuery(range, op, code, category ? std::optional<int>(category) : std::nullopt);
        QCOMPARE(bool(query.footers), fromSummary);
        QString error;
        // The reference: sums taken over the report's own statement, without the summaries.
        const std::optional<ResultAggregates> rows =
            runAggregates(Store::database(), query.sql, query.values, fields, &error);
        QVERIFY2(rows, qPrintable(error));
        // A report without summary footers falls back to adding up its statement, so both kinds go
        // through the same comparison.
        const AggregatesReader read = query.footers ? query.footers : statementAggregates(query.sql, query.values);
        const std::optional<ResultAggregates> footers = read(Store::database(), fields, &error);
        QVERIFY2(footers, qPrintable(error));
        QCOMPARE(footers->count, rows->count);
        // Compared as exact decimals with no tolerance, so even a difference of one millionth
        // fails.
        for (int i = 0; i < fields.size(); ++i)
            QVERIFY2(footers->sums[i] == rows->sums[i],
                     qPrintable(fields[i] + QStringLiteral(": ") + footers->sums[i].toPlainText() + QStringLiteral(" != ")
                                + rows->sums[i].toPlainText()));
    }

    // A store from before the summaries gets them, built from its rows, at its opening.
    void anOlderStoreGetsItsSummariesWhenOpened()
    {
        const QStringList built = allSummaryRows();
        makeOlderLayout();
        // The store has to be closed first, since the upgrade happens as part of opening it.
        Store::close();
        QVERIFY(storeNeedsUpgrade(store_->storePath()));
        QCOMPARE(Store::open(store_->storePath()), QString());
        QVERIFY(!storeNeedsUpgrade(store_->storePath()));
        QCOMPARE(allSummaryRows(), built);
    }

    // A store whose summaries were built before the month summary gets that one at its
    // opening, from its rows.
    void aSummaryNewerThanTheStoreIsBuiltAtTheOpening()
    {
        const QStringList built = allSummaryRows();
        // The marker table is left as it is, so the missing summary has to show by itself that an
        // upgrade is needed.
        TempStore::exec(QStringLiteral("DROP TABLE %1").arg(productMonths().table));
        Store::close();
        QVERIFY(storeNeedsUpgrade(store_->storePath()));
        QCOMPARE(Store::open(store_->storePath()), QString());
        QVERIFY(!storeNeedsUpgrade(store_->storePath()));
        QCOMPARE(allSummaryRows(), built);
        // Comparing rows cannot show whether this schema object came back, so it is looked up by
        // name.
        QVERIFY(TempStore::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                                  {QStringLiteral("line_months_product_rank")})
                    .toInt()
                == 1);
    }

    // A build cut short (the tables there, some rows in, the marker not yet set) is done
    // again from the start at the next opening.
    void anInterruptedBuildIsFinishedAtTheNextOpening()
    {
        const QStringList built = allSummaryRows();
        TempStore::exec(QStringLiteral("DELETE FROM %1").arg(summariesMarkerTable()));
        // Rows are missing in one table and counts are 5 too high in another. Adding only what is
        // missing would leave the second wrong; a build from the start sets both right.
        TempStore::exec(QStringLiteral("DELETE FROM sale_days WHERE rq > ?"), {dayText(kFirstDay)});
        TempStore::exec(QStringLiteral("UPDATE line_days SET n = n + 5"));
        Store::close();
        QVERIFY(storeNeedsUpgrade(store_->storePath()));
        QCOMPARE(Store::open(store_->storePath()), QString());
        QCOMPARE(allSummaryRows(), built);
    }

    // The program's start upgrades an older store on a connection of its own under a
    // window that says so, with the progress reaching its end.
    void theUpgradeShowsItsWindowAndProgress()
    {
        const QStringList built = allSummaryRows();
        makeOlderLayout();
        Store::close();
        QList<qint64> done;
        qint64 total = 0;
        const auto follow = [&](qint64 d, qint64 t) {
            done << d;
            total = t;
        };
        QCOMPARE(upgradeStore(store_->storePath(), follow), QString());
        QVERIFY(!done.isEmpty());
        QCOMPARE(done.last(), total);
        QVERIFY(std::is_sorted(done.begin(), done.end()));

        QCOMPARE(Store::open(store_->storePath()), QString());
        // The first upgrade ran without a window, so the store is made old again for the way the
        // program starts.
        makeOlderLayout();
        Store::close();
        ShownTexts shown;
        // On the application object the filter sees the events of every widget, including those of
        // a window the test has no pointer to.
        qApp->installEventFilter(&shown);
        QCOMPARE(openStoreShowingUpgrade(store_->storePath()), QString());
        qApp->removeEventFilter(&shown);
        QVERIFY2(shown.texts.contains(QStringLiteral("正在升级数据库，请稍候…")), qPrintable(shown.texts.join(u',')));
        QCOMPARE(allSummaryRows(), built);

        // A current store opens without the window.
        Store::close();
        shown.texts.clear();
        qApp->installEventFilter(&shown);
        QCOMPARE(openStoreShowingUpgrade(store_->storePath()), QString());
        qApp->removeEventFilter(&shown);
        QVERIFY(shown.texts.isEmpty());
    }

private:
    // The texts of labels as they are shown.
    class ShownTexts : public QObject {
    public:
        QStringList texts;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                if (auto *label = qobject_cast<QLabel *>(watched))
                    texts << label->text();
            // Only watches: returning true would keep the show event from the label.
            return false;
        }
    };

    std::unique_ptr<TempStore> store_;
};

// Runs with a QApplication, because the upgrade shows a real window with labels.
QTEST_MAIN(SummariesTest)
#include "tst_summaries.moc"
