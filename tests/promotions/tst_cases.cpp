// Named cases of each kind of promotion, at the boundaries of its figures and its period.
#include "promotions/promotion_engine.h"
#include "till/line_pricing.h"

#include <QTest>

using namespace lb;

namespace {

// Turns short texts into promotions, sale lines and a buyer, prices them through the till and the
// promotion engine, and compares the result with a text that names the total and each promotion's
// share. In the kind cases the texts pass from promotionOf and lineOf into apply, which builds the
// book, runs the engine and hands the sale to outcome. All buyers made by apply stand at kAt, and
// promotionOf makes promotions that run on just that day, so the two must stay together. The
// period cases keep the same parser but set their own dates, weekdays and hours.
const QDateTime kAt(QDate(2027, 1, 6), QTime(12, 0)); // a Wednesday

Decimal dec(QStringView text)
{
    return Decimal::parseOrZero(text);
}

// Compares text, so A and B fall in category 1, and C and D in category 2. The rows that use "c1"
// or "c2" rest on this split.
int categoryOf(const QString &product)
{
    return product < QStringLiteral("C") ? 1 : 2;
}

// "kind coverage figures... [会员] [member category]": coverage is products "A,B", a category
// "c1" or "*" for all; the promotions are named P1, P2, ... in their order.
Promotion promotionOf(const QString &text, int id)
{
    const QStringList t = text.split(u' ', Qt::SkipEmptyParts);
    Promotion p;
    p.id = id;
    p.name = QStringLiteral("P%1").arg(id);
    // A single day, the one kAt falls on, so period plays no part in the kind cases. periods()
    // replaces both days.
    p.period.firstDay = p.period.lastDay = kAt.date();
    const QString &coverage = t[1];
    if (coverage == u"*")
        p.coverage = PromotionCoverage::All;
    else if (coverage.startsWith(u'c')) {
        // A small c marks a category, so "c2" gives category 2. Product names in these texts must
        // therefore not begin with a small c.
        p.coverage = PromotionCoverage::Category;
        p.category = coverage.mid(1).toInt();
    } else {
        // Kept in a variable because begin() and end() must come from the same list; two calls to
        // split would give iterators of two different temporaries.
        const QStringList products = coverage.split(u',');
        p.products = QSet<QString>(products.begin(), products.end());
    }
    const QString &kind = t[0];
    // Index of the first figure. Each kind moves it past its own figures, so that whatever is left
    // is a restriction on the buyer. For "会员价 A 2.00 金卡" it stands at 3 after the price and the
    // loop below reads 金卡.
    int next = 2;
    if (kind == u"特价" || kind == u"会员价") {
        p.kind = kind == u"特价" ? PromotionKind::SpecialPrice : PromotionKind::MemberPrice;
        p.price = dec(t[next++]);
    } else if (kind == u"N件M元") {
        p.kind = PromotionKind::Multibuy;
        p.count = t[next++].toInt();
        p.price = dec(t[next++]);
    } else if (kind == u"买X送Y") {
        p.kind = PromotionKind::BuyXGetY;
        p.count = t[next++].toInt();
        p.free = t[next++].toInt();
    } else {
        // 满减 and 每满减 both land here and differ in perThreshold alone: the first takes its amount
        // off once, the second once for each full threshold.
        p.kind = PromotionKind::Threshold;
        p.perThreshold = kind == u"每满减";
        p.threshold = dec(t[next++]);
        p.off = dec(t[next++]);
    }
    for (; next < t.size(); ++next) {
        // The word 会员 asks for any member, while another word is taken as the member category the
        // buyer must hold. Both may follow one another in a text.
        if (t[next] == u"会员")
            p.membersOnly = true;
        else
            p.memberCategory = t[next];
    }
    return p;
}

// "product quantity shelf-price", priced by the till at the store's rate.
PromotionLine lineOf(const QString &text, const Decimal &storeRate)
{
    const QStringList t = text.split(u' ', Qt::SkipEmptyParts);
    PromotionLine line;
    line.product = t[0];
    line.category = categoryOf(line.product);
    line.quantity = dec(t[1]);
    line.shelfPrice = dec(t[2]);
    // Price and rate come from the till's own priceLine, so the engine starts from what a sale
    // without promotions would cost. With rate 0.9, "A 2 3.00" has the shelf price 3.00 and the
    // amount 5.40.
    LinePriceInput in;
    in.price = line.shelfPrice;
    in.quantity = line.quantity;
    in.storeRate = storeRate;
    const LinePrice priced = priceLine(in);
    line.rate = priced.rate;
    line.amount = priced.amount;
    return line;
}

// "total | name units saving | ..."
QString outcome(const PromotionBook &book, const PromotedSale &sale)
{
    // The total comes first, and a sale without promotions is nothing but the total, so a row such
    // as "6.00" also proves that no promotion was reported.
    QStringList parts{sale.total.toFixed(2)};
    for (const PromotionSaving &p : sale.promotions)
        parts << QStringLiteral("%1 %2 %3")
                     .arg(book.promotions()[p.promotion].name, p.units.toPlainText(), p.saving.toFixed(2));
    return parts.join(QStringLiteral(" | "));
}

QString apply(const QString &promotions, const QString &lines, const QString &member,
              const QString &rate = QStringLiteral("1"))
{
    // Empty parts are skipped, so an empty text gives an empty list, as the first row of
    // kinds_data needs. The id is the list's size before the append plus one, which yields P1, P2
    // and so on.
    QList<Promotion> list;
    for (const QString &p : promotions.split(u';', Qt::SkipEmptyParts))
        list.append(promotionOf(p.trimmed(), list.size() + 1));
    QList<PromotionLine> sold;
    for (const QString &l : lines.split(u';', Qt::SkipEmptyParts))
        sold.append(lineOf(l.trimmed(), dec(rate)));
    PromotionBuyer buyer;
    buyer.at = kAt;
    // One text serves for both facts: empty means no member, and anything else means a member of
    // the category with that name.
    buyer.member = !member.isEmpty();
    buyer.memberCategory = member;
    // Kept in a variable because outcome looks up the names in the same book the engine priced
    // with; a saving refers to its promotion by its index there.
    const PromotionBook book(list);
    return outcome(book, applyPromotions(book, sold, buyer));
}

} // namespace

// Qt Test fills the table from the slot ending in _data, then runs the slot of the same name once
// for each row. The remaining slots stand alone.
class PromotionCasesTest : public QObject {
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<QString>("promotions");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        // Takes plain literals and decodes them as UTF-8, since the promotion texts hold Chinese
        // words. The values are streamed in the order the columns were added above, and changing
        // one order means changing the other.
        auto row = [](const char *name, const char *promotions, const char *lines, const char *member, const char *rate,
                      const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(promotions) << QString::fromUtf8(lines) << QString::fromUtf8(member)
                                << QString::fromUtf8(rate) << QString::fromUtf8(expected);
        };
        row("no promotion: the lines as priced", "", "A 2 3.00; C 1 1.10", "", "0.9", "6.39");
        row("special price", "特价 A 2.50", "A 2 3.00", "", "1", "5.00 | P1 2 1.00");
        row("special price above the shelf price is not taken", "特价 A 3.50", "A 2 3.00", "", "1", "6.00");
        // The saving is measured against the line at the store's rate, not the shelf price: 2 x
        // 3.00 x 0.9 is 5.40, and 5.40 less 5.00 is 0.40.
        row("special price instead of the store's rate", "特价 A 2.50", "A 2 3.00", "", "0.9", "5.00 | P1 2 0.40");
        row("the store's rate where it is lower", "特价 A 2.80", "A 2 3.00", "", "0.9", "5.40");
        // 0.333 x 25.55 is 8.50815, which goes up to 8.51. The line was 9.99 before, so the saving
        // is 1.48.
        row("special price on a weight, rounded up", "特价 A 25.55", "A 0.333 30.00", "", "1", "8.51 | P1 0.333 1.48");
        row("special price by category", "特价 c2 1.00", "A 1 3.00; C 2 2.00; D 1 1.50", "", "1", "6.00 | P1 3 2.50");
        row("multibuy N-1 units", "N件M元 A 3 10", "A 2 4.00", "", "1", "8.00");
        row("multibuy N units", "N件M元 A 3 10", "A 3 4.00", "", "1", "10.00 | P1 3 2.00");
        row("multibuy N+1 units", "N件M元 A 3 10", "A 4 4.00", "", "1", "14.00 | P1 3 2.00");
        row("multibuy 2N units", "N件M元 A 3 10", "A 6 4.00", "", "1", "20.00 | P1 6 4.00");
        // Grouping 5, 3 and 3 replaces 11.00 by 10.00 and leaves one B at 3.00. Grouping the three
        // Bs would replace 9.00 by 10.00 and save nothing.
        row("multibuy over two products, the dearest grouped", "N件M元 A,B 3 10", "A 1 5.00; B 3 3.00", "", "1",
            "13.00 | P1 3 1.00");
        // With a count of one at 1.00 the half unit could look like a bargain, but grouping takes
        // whole units, so the weight stays at 0.5 x 4.00.
        row("multibuy not on a weight", "N件M元 A 1 1", "A 0.5 4.00", "", "1", "2.00");
        row("buy 2 get 1 of X+Y-1 units", "买X送Y * 2 1", "A 1 5.00; B 1 4.00", "", "1", "9.00");
        row("buy 2 get 1: the cheapest free", "买X送Y * 2 1", "A 1 5.00; B 1 1.00; C 1 3.00", "", "1", "8.00 | P1 3 1.00");
        // The fourth unit is outside the group of three, so P1 reports 3 units and one of them
        // free: 20.00 less 5.00.
        row("buy 2 get 1 of X+Y+1 units", "买X送Y * 2 1", "A 4 5.00", "", "1", "15.00 | P1 3 5.00");
        row("buy 2 get 2 of 2(X+Y) units", "买X送Y A 2 2", "A 8 5.00", "", "1", "20.00 | P1 8 20.00");
        row("buy 2 get 2 with one short", "买X送Y A 2 2", "A 3 5.00", "", "1", "15.00");
        row("threshold just short", "满减 c1 100 10", "A 1 99.99", "", "1", "99.99");
        row("threshold reached", "满减 c1 100 10", "A 1 60.00; B 1 40.00", "", "1", "90.00 | P1 2 10.00");
        row("threshold once", "满减 c1 100 10", "A 5 50.00", "", "1", "240.00 | P1 5 10.00");
        row("threshold not on other categories", "满减 c1 100 10", "A 1 60.00; C 1 40.00", "", "1", "100.00");
        row("threshold per A below 2A", "每满减 * 100 10", "A 1 199.99", "", "1", "189.99 | P1 1 10.00");
        row("threshold per A at 2A", "每满减 * 100 10", "A 2 100.00", "", "1", "180.00 | P1 2 20.00");
        // The shelf value of 100.00 reaches the threshold, yet 100.00 less 10.00 is the same 90.00
        // the rate gives. No promotion is listed, so on a tie the line stays at its rate.
        row("threshold counts shelf prices, not the rate", "满减 * 100 10", "A 1 100.00", "", "0.9", "90.00");
        row("threshold against the rate: the rate kept", "满减 * 100 5", "A 1 100.00", "", "0.9", "90.00");
        row("member price without a member", "会员价 A 2.00", "A 1 3.00", "", "1", "3.00");
        row("member price with a member", "会员价 A 2.00", "A 1 3.00", "银卡", "1", "2.00 | P1 1 1.00");
        row("member price of another category", "会员价 A 2.00 金卡", "A 1 3.00", "银卡", "1", "3.00");
        row("member price of the member's category", "会员价 A 2.00 金卡", "A 1 3.00", "金卡", "1", "2.00 | P1 1 1.00");
        row("members only without a member", "特价 A 2.00 会员", "A 1 3.00", "", "1", "3.00");
        row("members only with a member", "特价 A 2.00 会员", "A 1 3.00", "银卡", "1", "2.00 | P1 1 1.00");
        row("the lower of two special prices", "特价 A 2.50; 特价 A,B 2.20", "A 1 3.00", "", "1", "2.20 | P2 1 0.80");
        // On equal totals the result must still be definite: P1 is expected, never a mixture or
        // P2.
        row("equal special prices: the first promotion", "特价 A 2.50; 特价 A 2.50", "A 1 3.00", "", "1",
            "2.50 | P1 1 0.50");
        row("multibuy beats a special price", "特价 A 3.50; N件M元 A 3 10", "A 3 4.00", "", "1", "10.00 | P2 3 2.00");
        // Three units cost 10.00 together and the fourth 3.50 alone. One line can thus be split
        // between promotions, and the savings of 2.00 and 0.50 are told apart.
        row("multibuy and a special price share a line", "特价 A 3.50; N件M元 A 3 10", "A 4 4.00", "", "1",
            "13.50 | P1 1 0.50 | P2 3 2.00");
        row("threshold beats a special price", "特价 A 55; 满减 * 100 20", "A 2 60.00", "", "1", "100.00 | P2 2 20.00");
        row("special price beats a threshold", "特价 A 45; 满减 * 100 20", "A 2 60.00", "", "1", "90.00 | P1 2 30.00");
        // The two A units cost 90.00 alone, and C reaches 100 by itself and drops to 80.00.
        // Counting all three towards the threshold would cost 220.00 less 20.00, which is 200.00.
        row("threshold reached without the special-priced units", "特价 A 45; 满减 * 100 20", "A 2 60.00; C 1 100.00", "",
            "1", "170.00 | P1 2 30.00 | P2 1 20.00");
    }
    void kinds()
    {
        QFETCH(QString, promotions);
        QFETCH(QString, lines);
        QFETCH(QString, member);
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        QCOMPARE(apply(promotions, lines, member, rate), expected);
    }

    void periods_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("until");
        QTest::addColumn<int>("weekdays");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("runs");
        // A full week, so that the weekday rows can choose a day without leaving the period.
        const QDate first(2027, 1, 4), last(2027, 1, 10); // Monday to Sunday
        auto at = [](QDate day, int h, int m, int s) { return QDateTime(day, QTime(h, m, s)); };
        // Empty hours and a weekday mask of 0 set no limit, which leaves the two dates as the one
        // thing tested in these first four rows. Both dates count in full, up to 23:59:59 of the
        // last.
        QTest::newRow("the second before the first day") << ""
                                                         << "" << 0 << at(first.addDays(-1), 23, 59, 59) << false;
        QTest::newRow("the first second") << ""
                                          << "" << 0 << at(first, 0, 0, 0) << true;
        QTest::newRow("the last second") << ""
                                         << "" << 0 << at(last, 23, 59, 59) << true;
        QTest::newRow("the second after the last day") << ""
                                                       << "" << 0 << at(last.addDays(1), 0, 0, 0) << false;
        // The start belongs to the hours and the end does not: 08:00:00 runs, 10:00:00 no longer
        // does.
        QTest::newRow("hours: before") << "08:00"
                                       << "10:00" << 0 << at(first, 7, 59, 59) << false;
        QTest::newRow("hours: the first second") << "08:00"
                                                 << "10:00" << 0 << at(first, 8, 0, 0) << true;
        QTest::newRow("hours: the last second") << "08:00"
                                                << "10:00" << 0 << at(first, 9, 59, 59) << true;
        QTest::newRow("hours: their end") << "08:00"
                                          << "10:00" << 0 << at(first, 10, 0, 0) << false;
        // Hours whose start is later than their end run over midnight. Both 23:00 and 01:59:59 are
        // asked on the same date, the first day, so the early part holds even though no night of
        // the period came before it.
        QTest::newRow("overnight hours: late") << "22:00"
                                               << "02:00" << 0 << at(first, 23, 0, 0) << true;
        QTest::newRow("overnight hours: early") << "22:00"
                                                << "02:00" << 0 << at(first, 1, 59, 59) << true;
        QTest::newRow("overnight hours: their end") << "22:00"
                                                    << "02:00" << 0 << at(first, 2, 0, 0) << false;
        // Bits are numbered as QDate::dayOfWeek numbers days, Monday 1 to Sunday 7, so Saturday is
        // bit 6, Sunday bit 7, and bit 0 stands for no day.
        const int weekend = (1 << 6) | (1 << 7);
        QTest::newRow("weekend on Saturday") << ""
                                             << "" << weekend << at(first.addDays(5), 12, 0, 0) << true;
        QTest::newRow("weekend on Sunday's last second") << ""
                                                         << "" << weekend << at(last, 23, 59, 59) << true;
        QTest::newRow("weekend on Friday") << ""
                                           << "" << weekend << at(first.addDays(4), 23, 59, 59) << false;
    }
    void periods()
    {
        QFETCH(QString, from);
        QFETCH(QString, until);
        QFETCH(int, weekdays);
        QFETCH(QDateTime, at);
        QFETCH(bool, runs);
        Promotion p = promotionOf(QStringLiteral("特价 A 1.00"), 1);
        p.period.firstDay = QDate(2027, 1, 4);
        p.period.lastDay = QDate(2027, 1, 10);
        p.period.weekdays = weekdays;
        // Rows without hours leave from and until as the promotion has them, which is different
        // from setting both to midnight.
        if (!from.isEmpty()) {
            p.period.from = QTime::fromString(from, u"HH:mm");
            p.period.until = QTime::fromString(until, u"HH:mm");
        }
        PromotionBuyer buyer;
        buyer.at = at;
        // Asks the rule directly, and then the engine through a whole sale, so that the two cannot
        // drift apart: 3.00 becomes 1.00 exactly when the promotion runs.
        QCOMPARE(promotionApplies(p, buyer), runs);
        const PromotedSale sale = applyPromotions(PromotionBook({p}), {lineOf(QStringLiteral("A 1 3.00"), 1)}, buyer);
        QCOMPARE(sale.total.toFixed(2), runs ? QStringLiteral("1.00") : QStringLiteral("3.00"));
    }

    void switchedOff()
    {
        Promotion p = promotionOf(QStringLiteral("特价 A 1.00"), 1);
        // Day, product and price would all let the promotion apply, so the flag alone keeps the
        // total at 3.00.
        p.enabled = false;
        PromotionBuyer buyer;
        buyer.at = kAt;
        QCOMPARE(applyPromotions(PromotionBook({p}), {lineOf(QStringLiteral("A 1 3.00"), 1)}, buyer).total.toFixed(2),
                 QStringLiteral("3.00"));
    }

    // A grouping promotion's price is spread over its lines by shelf value, to the cent.
    void spreadOverLines()
    {
        const PromotionBook book({promotionOf(QStringLiteral("N件M元 A,B,C 3 10"), 1)});
        PromotionBuyer buyer;
        buyer.at = kAt;
        const PromotedSale sale =
            applyPromotions(book,
                            {lineOf(QStringLiteral("A 1 4.00"), 1), lineOf(QStringLiteral("B 1 4.00"), 1),
                             lineOf(QStringLiteral("C 1 4.00"), 1)},
                            buyer);
        QStringList amounts;
        for (const PromotedLine &line : sale.lines)
            amounts << line.amount.toFixed(2);
        // A third of 10.00 is 3.333..., so two lines get 3.33 and the last takes the remaining
        // cent. The amounts must add up to 10.00 again.
        QCOMPARE(amounts.join(u' '), QStringLiteral("3.33 3.33 3.34"));
    }
};

// Runs without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(PromotionCasesTest)
#include "tst_cases.moc"
