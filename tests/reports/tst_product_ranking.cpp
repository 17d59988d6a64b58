#include "checkout/sale_posting.h"
#include "checkout/sale_returns.h"
#include "core/clock.h"
#include "core/decimal.h"
#include "core/session.h"
#include "core/texts.h"
#include "maintenance/data_cleanup.h"
#include "reports/chart_figures.h"
#include "reports/product_ranking.h"
#include "store/store.h"
#include "store/summary_build.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <map>

using namespace lb;
using lbtest::TempStore;

namespace {

constexpr int kProducts = 150;
const QDate kFirstDay(2023, 11, 20);
const QDate kLastDay(2024, 2, 10);

QString code(int product)
{
    return QStringLiteral("P%1").arg(product, 3, 10, QLatin1Char('0'));
}

// Prices and costs of every kind: a cost above the price (a loss), none at all. High
// enough for months of the best products to reach the rank index.
QString price(int product)
{
    return QString::number(100 * (1 + product % 37)) + QStringLiteral(".") + QString::number(product % 100);
}

QVariant cost(int product)
{
    if (product % 23 == 5)
        return QVariant();
    const Decimal p = Decimal::parseOrZero(price(product));
    return (product % 11 == 3 ? p * Decimal(2) : p * Decimal::fraction(5 + product % 4, 10)).toVariant();
}

// One sale of a few lines through the till's posting, the popular products far more
// often (so that most products cannot rank); now and then a line taken back without a
// receipt or a weighed one. Returns the sale's number.
QString postSale(QRandomGenerator &random, const QDateTime &when)
{
    Clock::setFixed(when);
    const int lines = 1 + int(random.bounded(4));
    for (int i = 0; i < lines; ++i) {
        const double r = random.generateDouble();
        const int product = int(r * r * r * kProducts);
        const int pick = int(random.bounded(10));
        const Decimal quantity = pick == 0 ? Decimal(-1) : pick == 1 ? Decimal::fraction(3, 4) : Decimal(1 + pick % 3);
        const Decimal unit = Decimal::parseOrZero(price(product));
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', ?, ?, 1, ?, 1, ?, ?, ?, ?, ?, 1)"),
                        {code(product), QStringLiteral("商品") + code(product), unit.toVariant(), unit.toVariant(),
                         quantity.toVariant(), (unit * quantity).toVariant(), session().currentOperator, cost(product)});
    }
    Sale sale;
    sale.reload(true);
    sale.renumber();
    const QString number = sale.number();
    const QString due = sale.totalText();
    lb::postSale(sale, {due, due, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    return number;
}

// Goods brought back against the receipt, a minute after the sale: all of its first line.
void returnFirstLine(const QString &number)
{
    Clock::advance(60);
    const OriginalSale original = findOriginalSale(number);
    QList<Decimal> quantities(original.lines.size());
    quantities[0] = original.lines[0].remaining();
    Sale sale;
    sale.renumber();
    postReturn(sale, {original, quantities}, RefundTo::Cash);
}

// Sales over three months and a bit, returns against receipts among them; then days in
// the middle of a month cleaned up, and sold in again.
void fillShop()
{
    TempStore::addOperator(2, QStringLiteral("收银员甲"), QStringLiteral("管理员"), QStringLiteral("1"));
    session().currentOperator = QStringLiteral("收银员甲");
    for (int p = 0; p < kProducts; ++p)
        TempStore::addProduct(code(p), QStringLiteral("商品") + code(p), price(p));
    QRandomGenerator random(20231120);
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1))
        for (int i = 0; i < 4; ++i) {
            const QString number = postSale(random, QDateTime(day, QTime(int(random.bounded(24)), int(random.bounded(60)))));
            if (random.bounded(15) == 0)
                returnFirstLine(number);
        }
    cleanUpStore({QDate(2024, 1, 5), QDate(2024, 1, 9)});
    for (int i = 0; i < 6; ++i)
        postSale(random, QDateTime(QDate(2024, 1, 7), QTime(9 + i, 30)));
    Clock::useSystem();
}

struct Sum {
    QString name;
    Decimal quantity, amount, profit;
};

QString figure(const QString &code, const Sum &sum)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(code, sum.name, sum.quantity.toPlainText(), sum.amount.toPlainText(), sum.profit.toPlainText());
}

// The best products straight from the sold lines, as the charts rank them: the higher
// figure first, of equal ones the lower code.
std::pair<QStringList, QStringList> rankedFromTheLines(const TimeBounds &bounds)
{
    std::map<QString, Sum> sums;
    QSqlQuery lines = Store::run(QStringLiteral("SELECT spid, spmc, sl, zhje, cbj FROM lsxssp"
                                                " WHERE xsrq >= ? AND xsrq <= ? ORDER BY xsrq"),
                                 {timeText(bounds.from), timeText(bounds.to)});
    while (Store::next(lines)) {
        Sum &sum = sums[lines.value(0).toString()];
        const Decimal quantity = Decimal::fromVariant(lines.value(2));
        const Decimal amount = Decimal::fromVariant(lines.value(3));
        sum.name = lines.value(1).toString();
        sum.quantity += quantity;
        sum.amount += amount;
        sum.profit += amount - quantity * Decimal::fromVariant(lines.value(4));
    }
    const auto ranked = [&](Decimal Sum::*measure) {
        std::vector<std::pair<QString, Sum>> all(sums.begin(), sums.end());
        std::stable_sort(all.begin(), all.end(),
                         [&](const auto &a, const auto &b) { return a.second.*measure > b.second.*measure; });
        QStringList out;
        for (size_t i = 0; i < std::min<size_t>(kTopProducts, all.size()); ++i)
            out << figure(all[i].first, all[i].second);
        return out;
    };
    return {ranked(&Sum::amount), ranked(&Sum::profit)};
}

QStringList shown(const QList<ProductFigure> &products)
{
    QStringList out;
    for (const ProductFigure &p : products)
        out << figure(p.code, {p.name, p.quantity, p.amount, p.profit});
    return out;
}

qsizetype productsSold(const TimeBounds &bounds)
{
    return TempStore::scalar(QStringLiteral("SELECT count(DISTINCT spid) FROM lsxssp WHERE xsrq >= ? AND xsrq <= ?"),
                             {timeText(bounds.from), timeText(bounds.to)})
        .toLongLong();
}

TimeBounds range(const char *from, const char *to)
{
    return {QDateTime::fromString(QLatin1String(from), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            QDateTime::fromString(QLatin1String(to), QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
}

} // namespace

Q_DECLARE_METATYPE(lb::TimeBounds)

class ProductRankingTest : public QObject {
    Q_OBJECT

private:
    enum Grouped { Every, MayRank, Fewer };
    TempStore store_;

private slots:
    void initTestCase() { fillShop(); }

    // The month summary, kept by the postings, the returns and the cleanup, is what a
    // build from the rows makes.
    void theMonthSummaryEqualsARebuild()
    {
        QVERIFY(TempStore::scalar(QStringLiteral("SELECT count(*) FROM line_months_product")).toInt() > kProducts);
        QVERIFY(TempStore::scalar(QStringLiteral("SELECT count(*) FROM sale_return")).toInt() > 5);
        const QStringList differences = summaryDifferences(Store::database());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    void theBestEqualTheLines_data()
    {
        QTest::addColumn<TimeBounds>("bounds");
        QTest::addColumn<int>("grouped"); // every product sold, the ones that may rank, fewer than sold
        QTest::newRow("parts of months and days at both ends")
            << range("2023-11-25 10:30:00", "2024-02-08 14:00:00") << int(Fewer);
        QTest::newRow("whole months") << range("2023-12-01 00:00:00", "2024-01-31 23:59:59") << int(Fewer);
        QTest::newRow("a month's first day to a part of a day")
            << range("2023-12-01 00:00:00", "2024-01-17 09:15:00") << int(Fewer);
        QTest::newRow("across the cleaned days, mid-month to mid-month")
            << range("2023-12-20 00:00:00", "2024-01-12 23:59:59") << int(MayRank);
        QTest::newRow("within one month") << range("2024-01-02 08:00:00", "2024-01-28 20:00:00") << int(MayRank);
        QTest::newRow("everything") << range("2023-01-01 00:00:00", "2024-12-31 23:59:59") << int(Fewer);
        QTest::newRow("a part of one day") << range("2024-01-10 09:00:00", "2024-01-10 18:00:00") << int(Every);
        QTest::newRow("nothing sold") << range("2024-03-01 00:00:00", "2024-03-31 23:59:59") << int(Every);
    }

    // The two top lists of the charts equal an exact sum over the sold lines, whether
    // only the products that may rank are grouped or every one.
    void theBestEqualTheLines()
    {
        QFETCH(TimeBounds, bounds);
        QFETCH(int, grouped);
        const std::optional<QVariantList> candidates = productsThatMayRank(Store::database(), bounds, kTopProducts);
        QCOMPARE(candidates.has_value(), grouped != Every);
        if (grouped == Fewer)
            QVERIFY2(candidates->size() < productsSold(bounds), qPrintable(QString::number(candidates->size())));
        const TopProducts top = topProducts(Store::database(), bounds);
        const auto [byAmount, byProfit] = rankedFromTheLines(bounds);
        QCOMPARE(shown(top.byAmount), byAmount);
        QCOMPARE(shown(top.byProfit), byProfit);
    }
};

QTEST_MAIN(ProductRankingTest)
#include "tst_product_ranking.moc"
