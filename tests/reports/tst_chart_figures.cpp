/*
 * Checks the figures behind the charts by working them out a second time, in plain loops over rows
 * held in memory. Fixture builds those sales and lines, and its store() writes them to a temporary
 * store once, before the other tests run. Each test then reads the figures for a range and
 * compares them, mostly as text, with what the expected... helpers make of the same rows. The
 * tests share that one store and only read from it, so their order does not matter. Sales feed the
 * day, hour and payment figures, while lines feed products, categories and promotions.
 */
#include "core/decimal.h"
#include "core/texts.h"
#include "reports/chart_figures.h"
#include "store/store.h"
#include "support/temp_store.h"

#include <QTest>
#include <algorithm>
#include <map>

using namespace lb;
using lbtest::TempStore;

namespace {

// One sale. "taken" is what the shop keeps, after change; card and stored value are the parts of
// it not paid in cash.
struct Sale {
    QString id, time;
    Decimal taken, card, stored, change;
};

// One line of a sale, with price and cost per unit. A return has a negative quantity, which makes
// its amount negative too.
struct Line {
    QString code, name;
    QVariant category; // null: no category
    Decimal quantity, price, cost;
    QString time;
    Decimal amount() const { return quantity * price; }
};

// For literals that are known to parse: the result is dereferenced unchecked, so a text that is no
// number must not be passed.
Decimal number(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Twelve days of sales at times on both sides of the ranges' ends; lines of nine
// products, returns among them, product P0 in category 13 and later 14 (and renamed), P7
// in a category beyond 14, P8 without one; and 25 products T00..T24 of equal figures on
// 2024-03-02 12:00:00, so that ties cross the twentieth place.
struct Fixture {
    QList<Sale> sales;
    QList<Line> lines;

    Fixture()
    {
        // 09:59:59 and 10:00:00, and 15:00:00 and 15:00:01, lie a second apart around the ends of
        // the ranges tested, so an end that is wrongly open or closed changes the sums.
        const QStringList times{"00:00:00", "08:30:15", "09:59:59", "10:00:00",
                                "12:45:00", "15:00:00", "15:00:01", "23:59:59"};
        // Twelve days from here reach 6 March and cross 29 February; i = 6 is 1 March.
        const QDate first(2024, 2, 24);
        for (int i = 0; i < 12; ++i) {
            const QDate day = first.addDays(i);
            for (int k = 0; k < times.size(); ++k) {
                // Leaves out about a third of the times, so that days differ in their number of
                // sales: six on the first day, five on the second.
                if ((i + k) % 3 == 2)
                    continue;
                const QString time = dayText(day) + u' ' + times[k];
                // For i = 6 and k = 3 this is (42 + 39) % 60 = 21 plus 0.9, so 21.9. As k is a
                // multiple of 3, all of it goes on the card.
                const Decimal taken = Decimal((i * 7 + k * 13) % 60) + Decimal::fraction((i + k) % 10, 10);
                const Decimal card = k % 3 == 0 ? taken : Decimal();
                // Stored value falls on k = 1 and 5, card on k = 0, 3 and 6, so no sale uses both.
                const Decimal stored = k % 4 == 1 ? number("0.3") : Decimal();
                const Decimal change = k % 2 ? number("0.5") : Decimal();
                sales << Sale{QStringLiteral("XS%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(k),
                              time,
                              taken,
                              card,
                              stored,
                              change};
                // Remainder 2 was skipped above, so a sale has one or two lines, and two lines are
                // always of different products.
                for (int n = 0; n < 1 + (i + k) % 3; ++n) {
                    const int p = (i * 5 + k * 3 + n) % 9;
                    const Decimal price = Decimal(p + 1) * number("1.1");
                    // Every fifth value of the sum makes a return of one unit; the other lines
                    // sell 1 or 2.
                    const Decimal quantity = (i + k + n) % 5 == 0 ? Decimal(-1) : Decimal(1 + n);
                    QVariant category = p % 14 + 1;
                    QString name = QStringLiteral("商品P%1").arg(p);
                    if (p == 0) {
                        // Times compare as text. Midnight on 2 March, being longer than the bare
                        // date, already sorts after it and gets category 14. The name changes a
                        // day and a half later, so for a while the new category goes with the old
                        // name.
                        category = time < QStringLiteral("2024-03-02") ? 13 : 14;
                        name = time < QStringLiteral("2024-03-03 12") ? QStringLiteral("旧名") : QStringLiteral("新名");
                    }
                    if (p == 7)
                        category = 20;
                    if (p == 8)
                        category = QVariant();
                    lines << Line{QStringLiteral("P%1").arg(p), name, category, quantity, price,
                                  price * number("0.6"),        time};
                }
            }
        }
        // Two more lines of P0, so that both its categories have sales between 1 March 10:00 and 3
        // March 15:00: 2.2 in category 13, and a return of -1.1 in 14 that also carries the new
        // name. They belong to no entry in sales, which is no matter, as no check sets lines
        // against sales.
        lines << Line{QStringLiteral("P0"),
                      QStringLiteral("旧名"),
                      13,
                      Decimal(2),
                      number("1.1"),
                      number("0.66"),
                      QStringLiteral("2024-03-01 18:00:00")}
              << Line{QStringLiteral("P0"),
                      QStringLiteral("新名"),
                      14,
                      Decimal(-1),
                      number("1.1"),
                      number("0.66"),
                      QStringLiteral("2024-03-03 14:00:00")};
        // Each of these has amount 5 and profit 1. At most nine other products can rank among
        // them, so the cut of the top list falls inside this group.
        for (int t = 0; t < 25; ++t)
            lines << Line{QStringLiteral("T%1").arg(t, 2, 10, QLatin1Char('0')),
                          QStringLiteral("同价品"),
                          3,
                          Decimal(1),
                          Decimal(5),
                          Decimal(4),
                          QStringLiteral("2024-03-02 12:00:00")};
    }

    // Writes the rows straight into the tables. The summaries are rebuilt last, so that they take
    // in all the rows.
    void store() const
    {
        // The cash column holds what was handed over, change included. The sale with 21.9 on the
        // card and 0.5 change is stored with 0.5 in cash, though none of its takings were cash;
        // expectedPayments() leaves the change out.
        for (const Sale &s : sales)
            TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje,"
                                           " zffs, djj, hy, hymc) VALUES (?, ?, '甲', ?, ?, 0, ?, ?, ?, 0, 2, 0, '', '')"),
                            {s.id, s.time, s.taken.toVariant(), s.taken.toVariant(),
                             (s.taken - s.card - s.stored + s.change).toVariant(), s.card.toVariant(),
                             s.stored.toVariant()});
        for (const Line &l : lines)
            TempStore::exec(QStringLiteral("INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy,"
                                           " cbj, xsrq) VALUES ('XS', ?, ?, ?, ?, 1, ?, ?, ?, '甲', ?, ?)"),
                            {l.code, l.name, l.category, l.price.toVariant(), l.price.toVariant(), l.quantity.toVariant(),
                             l.amount().toVariant(), l.cost.toVariant(), l.time});
        // sale_line is the line's place, counted from 1, in the order the loop above inserted
        // them. Both loops must run over the same list in the same order for the two tables to
        // match.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (const Line &l = lines[i]; promoted(l))
                TempStore::exec(QStringLiteral("INSERT INTO promoted_line (xsid, sale_line, promotion, name, sl, zhje,"
                                               " saving, xsrq) VALUES ('XS', ?, 1, '特价', ?, ?, ?, ?)"),
                                {i + 1, l.quantity.toVariant(), l.amount().toVariant(), saving(l).toVariant(), l.time});
        TempStore::rebuildSummaries();
    }

    // The lines of P3 sold under a special price half a yuan a unit below their own.
    static bool promoted(const Line &l) { return l.code == QStringLiteral("P3") && l.quantity.sign() > 0; }
    // Two units save 1.0. Called for promoted lines only, whose quantity is above zero.
    static Decimal saving(const Line &l) { return l.quantity * number("0.5"); }
};

// Both ends belong to the range. Comparing text works because year, month, day and time stand in
// falling order of size with fixed widths.
bool within(const QString &time, const TimeBounds &bounds)
{
    return time >= timeText(bounds.from) && time <= timeText(bounds.to);
}

QString figure(const SalesFigure &f)
{
    return QStringLiteral("%1/%2").arg(f.count).arg(f.amount.toPlainText());
}

// Counts and sums the sales in the range that "keep" also accepts. The range applies even when
// "keep" picks a whole day, so a day cut by the range counts only in part.
SalesFigure salesOf(const Fixture &fixture, const TimeBounds &bounds, const std::function<bool(const Sale &)> &keep)
{
    SalesFigure f;
    for (const Sale &s : fixture.sales)
        if (within(s.time, bounds) && keep(s)) {
            ++f.count;
            f.amount += s.taken;
        }
    return f;
}

// One text for each day of the range, next to the day as many days earlier as the range is long.
// For 1 March 10:00 to 3 March 15:00 the span is 3, so 1 March is paired with 27 February, also
// counted from 10:00. Days without sales still get an entry.
QStringList expectedDays(const Fixture &fixture, const TimeBounds &bounds)
{
    const int span = int(bounds.from.date().daysTo(bounds.to.date())) + 1;
    const TimeBounds before{bounds.from.addDays(-span), bounds.to.addDays(-span)};
    QStringList out;
    for (QDate day = bounds.from.date(); day <= bounds.to.date(); day = day.addDays(1)) {
        const QDate previous = day.addDays(-span);
        const auto on = [](QDate d) { return [d](const Sale &s) { return s.time.left(10) == dayText(d); }; };
        out << dayText(day) + u' ' + figure(salesOf(fixture, bounds, on(day))) + u' ' + dayText(previous) + u' '
                   + figure(salesOf(fixture, before, on(previous)));
    }
    return out;
}

// Always 24 entries, each summing its hour over all days of the range. Characters 11 and 12 of the
// time text are the hour.
QStringList expectedHours(const Fixture &fixture, const TimeBounds &bounds)
{
    QStringList out;
    for (int hour = 0; hour < 24; ++hour)
        out << figure(salesOf(fixture, bounds, [hour](const Sale &s) { return s.time.mid(11, 2).toInt() == hour; }));
    return out;
}

QString product(const ProductFigure &p)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(p.code, p.name, p.quantity.toPlainText(), p.amount.toPlainText(), p.profit.toPlainText());
}

// Goes through the lines twice. The first pass ignores the range and finds each product's latest
// name; the second sums only the lines within it. P0 thus appears under its new name even in a
// range that ends before the renaming.
QList<ProductFigure> expectedProducts(const Fixture &fixture, const TimeBounds &bounds)
{
    std::map<QString, ProductFigure> byCode;
    std::map<QString, QString> lastSold; // code -> time of the line that names it
    for (const Line &l : fixture.lines) {
        ProductFigure &p = byCode[l.code];
        // An unset time is an empty text that sorts before every real one, so a product's first
        // line always counts. With equal times the later line in the list gives the name.
        if (l.time >= lastSold[l.code]) {
            lastSold[l.code] = l.time;
            p.name = l.name;
        }
        p.code = l.code;
    }
    std::map<QString, ProductFigure> sold;
    for (const Line &l : fixture.lines)
        if (within(l.time, bounds)) {
            // try_emplace leaves an entry that is already there untouched, so the sums carry on
            // from one line to the next.
            ProductFigure &p =
                sold.try_emplace(l.code, ProductFigure{l.code, byCode[l.code].name, {}, {}, {}}).first->second;
            p.quantity += l.quantity;
            p.amount += l.amount();
            // A return lowers the profit as well: the one of P0 at 1.1 with cost 0.66 adds -1.1 +
            // 0.66 = -0.44.
            p.profit += l.amount() - l.quantity * l.cost;
        }
    QList<ProductFigure> list;
    for (const auto &[code, p] : sold)
        list << p;
    return list;
}

// The products with the largest measure, followed by a remark on whether the cut divides equals.
// The list arrives in order of code and the sort is stable, so equals stay in that order. The
// remark is added only when products are left over, and the caller has to take it off before
// comparing.
QStringList top(QList<ProductFigure> list, Decimal ProductFigure::*measure)
{
    std::stable_sort(list.begin(), list.end(),
                     [measure](const ProductFigure &a, const ProductFigure &b) { return a.*measure > b.*measure; });
    QStringList out;
    for (int i = 0; i < std::min<qsizetype>(kTopProducts, list.size()); ++i)
        out << product(list[i]);
    // The fixture's ties must reach across the cut, or the test shows nothing of them.
    if (list.size() > kTopProducts)
        out << (list[kTopProducts - 1].*measure == list[kTopProducts].*measure ? QStringLiteral("tie at the cut")
                                                                               : QStringLiteral("no tie"));
    return out;
}

QStringList expectedCategories(const Fixture &fixture, const TimeBounds &bounds)
{
    // Categories 1 to kCategories are there from the start, so those without sales are expected
    // with zero. A higher one, like P7's 20, joins only when sold and comes last by the map's
    // order.
    std::map<int, Decimal> amounts;
    for (int c = 1; c <= kCategories; ++c)
        amounts[c] = Decimal();
    // A null category would turn into 0 and open a category of its own, so lines without one are
    // left out.
    for (const Line &l : fixture.lines)
        if (within(l.time, bounds) && !l.category.isNull())
            amounts[l.category.toInt()] += l.amount();
    QStringList out;
    for (const auto &[category, amount] : amounts)
        out << QStringLiteral("%1 %2").arg(category).arg(amount.toPlainText());
    return out;
}

QString expectedPayments(const Fixture &fixture, const TimeBounds &bounds)
{
    PaymentMix mix;
    for (const Sale &s : fixture.sales)
        if (within(s.time, bounds)) {
            // Cash is what remains of the takings after card and stored value, so change handed
            // back does not count.
            mix.cash += s.taken - s.card - s.stored;
            mix.bankCard += s.card;
            mix.storedValue += s.stored;
        }
    return QStringLiteral("%1 %2 %3").arg(mix.cash.toPlainText(), mix.bankCard.toPlainText(), mix.storedValue.toPlainText());
}

} // namespace

class TestChartFigures : public QObject {
    Q_OBJECT

private:
    // Declared before the fixture and kept for the life of the test object, so the rows written
    // once stay there for all tests.
    TempStore home_;
    Fixture fixture_;

    static TimeBounds bounds(const char *from, const char *to)
    {
        return {QDateTime::fromString(QLatin1String(from), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                QDateTime::fromString(QLatin1String(to), QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    }

private slots:
    // Qt Test runs this once, before the other tests and their data.
    void initTestCase() { fixture_.store(); }

    void figures_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Together the rows cut a range at both ends, at neither, at its end only, and inside a
        // single day. All four include 2 March 12:00, when the 25 equal products are sold, as
        // figures() relies on a tie at the cut in each.
        QTest::newRow("parts of days at both ends") << "2024-03-01 10:00:00"
                                                    << "2024-03-03 15:00:00";
        QTest::newRow("whole days") << "2024-02-29 00:00:00"
                                    << "2024-03-04 23:59:59";
        QTest::newRow("whole days, then a part") << "2024-03-01 00:00:00"
                                                 << "2024-03-02 12:45:00";
        QTest::newRow("within one day") << "2024-03-02 09:59:59"
                                        << "2024-03-02 15:00:00";
    }

    void figures()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const TimeBounds range = bounds(from.toLatin1(), to.toLatin1());
        const ChartFigures figures = readChartFigures(Store::database(), range);

        QStringList days;
        for (const DayFigure &d : figures.days)
            days << dayText(d.day) + u' ' + figure(d.current) + u' ' + dayText(d.previousDay) + u' ' + figure(d.previous);
        QCOMPARE(days, expectedDays(fixture_, range));

        QStringList hours;
        for (const SalesFigure &h : figures.hours)
            hours << figure(h);
        QCOMPARE(hours, expectedHours(fixture_, range));

        const QList<ProductFigure> products = expectedProducts(fixture_, range);
        QStringList byAmount, byProfit;
        for (const ProductFigure &p : figures.products.byAmount)
            byAmount << product(p);
        for (const ProductFigure &p : figures.products.byProfit)
            byProfit << product(p);
        QStringList expectedByAmount = top(products, &ProductFigure::amount);
        QStringList expectedByProfit = top(products, &ProductFigure::profit);
        // takeLast() checks the remark from top() and removes it in one step, so it must run
        // before the lists are compared.
        QCOMPARE(expectedByAmount.takeLast(), QStringLiteral("tie at the cut"));
        QCOMPARE(expectedByProfit.takeLast(), QStringLiteral("tie at the cut"));
        QCOMPARE(byAmount, expectedByAmount);
        QCOMPARE(byProfit, expectedByProfit);

        QStringList categories;
        for (const CategoryFigure &c : figures.categories)
            categories << QStringLiteral("%1 %2").arg(c.category).arg(c.amount.toPlainText());
        QCOMPARE(categories, expectedCategories(fixture_, range));

        QCOMPARE(QStringLiteral("%1 %2 %3")
                     .arg(figures.payments.cash.toPlainText(), figures.payments.bankCard.toPlainText(),
                          figures.payments.storedValue.toPlainText()),
                 expectedPayments(fixture_, range));
    }

    // The same ranges as figures(), so a range added there is tested here too.
    void promotionShare_data() { figures_data(); }

    // The lines under promotions against their own sums over the fixture's lines, and
    // their share of every line's amount.
    void promotionShare()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const TimeBounds range = bounds(from.toLatin1(), to.toLatin1());
        qint64 count = 0;
        Decimal amount, saving, all;
        for (const Line &l : fixture_.lines) {
            if (!within(l.time, range))
                continue;
            // Added before the test for a promotion, as the share is taken of all lines in the
            // range, returns included.
            all += l.amount();
            if (Fixture::promoted(l)) {
                ++count;
                amount += l.amount();
                saving += Fixture::saving(l);
            }
        }
        // This happens in "within one day": the sales of 2 March between its ends have lines of
        // P5, P8 and P0, but none of P3.
        if (count == 0) // no promoted line: nothing more read, nothing told
            all = Decimal();
        const PromotionFigure figure = readChartFigures(Store::database(), range).promotions;
        QCOMPARE(figure.count, count);
        QCOMPARE(figure.amount.toPlainText(), amount.toPlainText());
        QCOMPARE(figure.saving.toPlainText(), saving.toPlainText());
        QCOMPARE(figure.allLines.toPlainText(), all.toPlainText());
        // The division is reached only when a promoted line was found. The share is rounded to one
        // decimal.
        QCOMPARE(promotionShareText(figure), count ? (amount * Decimal(100) / all).toFixed(1) + u'%' : QString());
    }

    // The fixture holds what the checks above lean on.
    void fixtureHasItsCases()
    {
        const TimeBounds range = bounds("2024-03-01 10:00:00", "2024-03-03 15:00:00");
        const ChartFigures figures = readChartFigures(Store::database(), range);
        QVERIFY(std::any_of(fixture_.lines.begin(), fixture_.lines.end(),
                            [&](const Line &l) { return within(l.time, range) && l.quantity.sign() < 0; }));
        // Categories come in rising order, so P7's 20 at the end shows that one beyond the fixed
        // set was sold in this range.
        QCOMPARE(figures.categories.last().category, 20);
        // The list starts at category 1, so index 12 is category 13 and index 13 is 14.
        QVERIFY(!figures.categories[12].amount.isZero() && !figures.categories[13].amount.isZero()); // P0 alone
        // P0 has to be among the top products by amount for its name to be checked here.
        const auto p0 = std::find_if(figures.products.byAmount.begin(), figures.products.byAmount.end(),
                                     [](const ProductFigure &p) { return p.code == QStringLiteral("P0"); });
        QVERIFY(p0 != figures.products.byAmount.end());
        QCOMPARE(p0->name, QStringLiteral("新名"));
    }

    // The period before is as long in days, at the same times of day.
    void previousPeriod_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("previousFrom");
        QTest::addColumn<QString>("previousTo");
        QTest::newRow("part of one day") << "2024-03-01 00:00:00"
                                         << "2024-03-01 14:30:00"
                                         << "2024-02-29 00:00:00"
                                         << "2024-02-29 14:30:00";
        QTest::newRow("three days") << "2024-03-01 10:00:00"
                                    << "2024-03-03 15:00:00"
                                    << "2024-02-27 10:00:00"
                                    << "2024-02-29 15:00:00";
        // 2025 has 365 days and 2024 had 366, so going back 365 days from 1 January lands on 2
        // January, not on the 1st.
        QTest::newRow("a year after a leap year") << "2025-01-01 00:00:00"
                                                  << "2025-12-31 23:59:59"
                                                  << "2024-01-02 00:00:00"
                                                  << "2024-12-31 23:59:59";
    }

    void previousPeriod()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, previousFrom);
        QFETCH(QString, previousTo);
        // The qualification is needed: inside the class the plain name means this test, which
        // hides the function of the same name.
        const TimeBounds before = lb::previousPeriod(bounds(from.toLatin1(), to.toLatin1()));
        QCOMPARE(timeText(before.from), previousFrom);
        QCOMPARE(timeText(before.to), previousTo);
    }
};

QTEST_GUILESS_MAIN(TestChartFigures)
#include "tst_chart_figures.moc"
