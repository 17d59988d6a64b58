// The till's promotions against a search of every assignment of every unit, on random
// small sales: the totals must be exactly equal.
#include "promotions/promotion_engine.h"
#include "till/line_pricing.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <limits>
#include <random>

using namespace lb;

namespace {

// Holds the promotion engine to the exact best total by pricing the same random sale a second,
// independent way. Small sales come from Maker and are checked by bruteForce, which tries all
// assignments of units to promotions. Large sales with one store-wide threshold come from
// storeWideSale and are checked by a table over the spend counted so far, since trying all
// assignments would be out of reach there. Where neither reference fits, checkParts still proves
// that lines, shares and savings add up. All randomness comes from fixed seeds, so a failing sale
// can be found again by its number.
const QStringList kProducts{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
// Puts A and B in category 1, C and D in category 2, so both categories Maker draws for a
// promotion hold products.
int categoryOf(const QString &product)
{
    return product < QStringLiteral("C") ? 1 : 2;
}

const QDateTime kAt(QDate(2027, 1, 6), QTime(12, 0));

// All that applyPromotions needs for one sale, kept together so that the engine and the reference
// are given the same input.
struct RandomSale {
    QList<Promotion> promotions;
    QList<PromotionLine> lines;
    PromotionBuyer buyer;
};

// Draws sales from one seeded generator. Each draw moves the generator on, so adding, removing or
// reordering a pick changes all the sales that follow, and with them the count of promoted sales
// tested below.
class Maker {
public:
    explicit Maker(unsigned seed) : random_(seed) {}

    RandomSale sale()
    {
        RandomSale s;
        s.buyer.at = kAt;
        s.buyer.member = pick(2) == 1;
        // Drawn for non-members too, so some buyers carry a category without being a member.
        // Whether a promotion then applies is left to promotionApplies on both sides of the
        // comparison.
        s.buyer.memberCategory = pick(2) ? QStringLiteral("金卡") : QStringLiteral("银卡");
        const int promotions = 1 + pick(4);
        for (int i = 0; i < promotions; ++i)
            s.promotions.append(promotion(i + 1));
        const Decimal storeRate = pick(3) == 0 ? Decimal::parseOrZero(u"0.9") : Decimal(1);
        // A member rate exists for members alone. The inner pick is skipped for others, so the
        // draws that follow depend on this choice.
        const std::optional<Decimal> memberRate =
            s.buyer.member ? std::optional(Decimal::parseOrZero(pick(2) ? u"0.95" : u"0.85")) : std::nullopt;
        // At most eight units with at most four promotions. A unit then has up to five choices,
        // and 5 to the 8th, 390,625 assignments, is the most bruteForce has to try for a sale.
        int units = 1 + pick(8);
        while (units > 0) {
            // The variable hides the method of the same name from here on, even in its own
            // initialiser, hence this->. The call also lowers units, which ends the loop.
            PromotionLine line = this->line(units);
            LinePriceInput in;
            in.price = line.shelfPrice;
            in.quantity = line.quantity;
            // About one line in four refuses discounts, which gives sales where lines at different
            // rates compete for the same promotion.
            in.discountable = pick(4) != 0;
            in.memberRate = memberRate;
            in.storeRate = storeRate;
            const LinePrice priced = priceLine(in);
            line.rate = priced.rate;
            line.amount = priced.amount;
            s.lines.append(line);
        }
        return s;
    }

private:
    // Gives 0 to below - 1, so below must be at least 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
    Decimal cents(int from, int to) { return Decimal::fraction(from + pick(to - from + 1), 100); }

    PromotionLine line(int &unitsLeft)
    {
        PromotionLine line;
        line.product = kProducts[pick(kProducts.size())];
        line.category = categoryOf(line.product);
        line.shelfPrice = pick(3) ? Decimal(1 + pick(9)) : cents(105, 999);
        // A weighed line has 0.100 to 0.999 units. It is never a whole number, which is how
        // bruteForce recognises it, and it uses up one unit because it is assigned as a whole.
        if (pick(6) == 0) {
            line.quantity = Decimal::fraction(100 + pick(900), 1000);
            unitsLeft -= 1;
        } else {
            // Capped by what is left, so the count ends at exactly zero and the bound on the
            // search holds.
            const int q = 1 + pick(std::min(unitsLeft, 3));
            line.quantity = q;
            unitsLeft -= q;
        }
        return line;
    }

    Promotion promotion(int id)
    {
        // Fills the fields of all kinds whatever the kind drawn. largeSalesStayWhole relies on it:
        // it turns an arbitrary promotion into a threshold and finds usable figures there.
        Promotion p;
        p.id = id;
        p.name = QStringLiteral("促销%1").arg(id);
        // The cast relies on the five kinds having the values 0 to 4.
        p.kind = PromotionKind(pick(5));
        p.period.firstDay = kAt.date();
        p.period.lastDay = kAt.date();
        switch (pick(3)) {
        case 0:
            p.coverage = PromotionCoverage::All;
            break;
        case 1:
            p.coverage = PromotionCoverage::Category;
            p.category = 1 + pick(2);
            break;
        default:
            p.coverage = PromotionCoverage::Products;
            // Each product goes in with even odds, so the set may stay empty and the promotion
            // then covers nothing.
            for (const QString &product : kProducts)
                if (pick(2))
                    p.products.insert(product);
        }
        p.membersOnly = pick(5) == 0;
        if (pick(4) == 0)
            p.memberCategory = QStringLiteral("金卡");
        p.price = cents(50, 800);
        p.count = 1 + pick(3);
        p.free = 1 + pick(2);
        // The threshold is 5 to 24 and the amount off 1 to 5, so the amount off can equal the
        // threshold but not exceed it.
        p.threshold = Decimal(5 + pick(20));
        p.off = Decimal(1 + pick(5));
        p.perThreshold = pick(2);
        // A multibuy price is for the whole group, so it grows with the count: three units cost
        // 3.00 to 21.00 together.
        if (p.kind == PromotionKind::Multibuy)
            p.price = cents(100 * p.count, 700 * p.count);
        return p;
    }

    std::mt19937 random_;
};

// One unit of the sale, or a whole weighed line.
struct Unit {
    int line;
    Decimal shelf;
    // The first entry is -1, for no promotion; the others are indexes into the sale's promotions.
    std::vector<int> choices; // promotions it may take
};

// Prices the units of a line that no promotion took. An untouched line keeps the till's amount,
// and a part of one is rounded up afresh: one unit at 1.05 and rate 0.9 is 0.945, so 0.95.
Decimal restAmount(const PromotionLine &line, const Decimal &units)
{
    if (units == line.quantity)
        return line.amount;
    return units.isZero() ? Decimal() : RoundUpCents(line.rate * line.shelfPrice * units);
}

// Prices the units given to one grouping promotion, whichever lines they came from. Takes a copy
// because it sorts, dearest first. An empty set costs zero.
Decimal setCost(const Promotion &p, std::vector<Decimal> shelves)
{
    std::sort(shelves.begin(), shelves.end(), std::greater<>());
    Decimal sum;
    for (const Decimal &s : shelves)
        sum += s;
    const int n = int(shelves.size());
    switch (p.kind) {
    case PromotionKind::Multibuy: {
        // The dearest units fill the groups and the rest pay the shelf price. For 5, 3, 3, 3 with
        // three for 10 that is 10 + 3 = 13.
        const int groups = n / p.count;
        Decimal cost = p.price * Decimal(groups);
        for (int i = groups * p.count; i < n; ++i)
            cost += shelves[i];
        return cost;
    }
    case PromotionKind::BuyXGetY: {
        Decimal cost = sum;
        // Walking down from the dearest, the last units of each full group are free. With buy 2
        // get 1 on 5, 4, 3, 2, 1, 1 the groups are 5, 4, 3 and 2, 1, 1, so 3 and 1 are free and 12
        // is paid.
        const int size = p.count + p.free;
        for (int g = 0; (g + 1) * size <= n; ++g)
            for (int i = g * size + p.count; i < (g + 1) * size; ++i)
                cost -= shelves[i];
        return cost;
    }
    case PromotionKind::Threshold: {
        // Capped at the threshold, so the set's cost cannot fall below zero.
        const Decimal off = std::min(p.off, p.threshold);
        if (p.perThreshold)
            return sum - off * (sum / p.threshold).truncated();
        return sum >= p.threshold ? sum - off : sum;
    }
    default:
        // Per-unit promotions are priced in bruteForce itself and pass an empty set, so this adds
        // zero for them.
        return sum;
    }
}

// Counts through all assignments like an odometer with one wheel per unit, prices each one in full
// and keeps the lowest cost. The work is the product of the units' choices, so it suits small
// sales alone.
Decimal bruteForce(const RandomSale &s)
{
    std::vector<Unit> units;
    for (int l = 0; l < s.lines.size(); ++l) {
        const PromotionLine &line = s.lines[l];
        const bool weighed = line.quantity.truncated() != line.quantity;
        std::vector<int> choices{-1};
        for (int p = 0; p < s.promotions.size(); ++p) {
            const Promotion &promotion = s.promotions[p];
            // A weighed line may take a per-unit price but cannot join a group, the same rule the
            // engine is held to.
            if (promotion.coversProduct(line.product, line.category) && promotionApplies(promotion, s.buyer)
                && (promotion.perUnit() || !weighed))
                choices.push_back(p);
        }
        const int count = weighed ? 1 : int(line.quantity.toDouble());
        for (int u = 0; u < count; ++u)
            units.push_back({l, line.shelfPrice, choices});
    }
    // Positions in each unit's choices. All zeros means no promotion anywhere, so the plain sale
    // is the first candidate.
    std::vector<int> at(units.size(), 0);
    Decimal best;
    bool first = true;
    while (true) {
        std::vector<Decimal> rest(s.lines.size());
        std::vector<std::vector<Decimal>> grouped(s.promotions.size());
        Decimal cost;
        for (size_t u = 0; u < units.size(); ++u) {
            const PromotionLine &line = s.lines[units[u].line];
            const int p = units[u].choices[at[u]];
            const bool weighed = line.quantity.truncated() != line.quantity;
            // Units without promotion are gathered by line and priced after the loop, because
            // rounding applies to the line's remainder and not to single units.
            if (p < 0)
                rest[units[u].line] += weighed ? line.quantity : Decimal(1);
            else if (s.promotions[p].perUnit())
                cost += weighed ? RoundUpCents(s.promotions[p].price * line.quantity) : s.promotions[p].price;
            else
                grouped[p].push_back(units[u].shelf);
        }
        for (int l = 0; l < s.lines.size(); ++l)
            cost += restAmount(s.lines[l], rest[l]);
        for (int p = 0; p < s.promotions.size(); ++p)
            cost += setCost(s.promotions[p], grouped[p]);
        // best starts at zero, which no real cost would beat, so the first assignment is taken
        // unconditionally.
        if (first || cost < best)
            best = cost;
        first = false;
        size_t u = 0;
        // Advances the first wheel; a wheel past its last choice goes back to 0 and carries to the
        // next. With 2 and 3 choices the order is 00, 10, 01, 11, 02, 12, and the carry out of the
        // last wheel ends the search.
        while (u < units.size() && ++at[u] == int(units[u].choices.size()))
            at[u++] = 0;
        if (u == units.size())
            break;
    }
    return best;
}

// Expects at most two decimals, so that the hundredfold is whole: 2.50 gives 250. The table can
// then be indexed by money.
qint64 inCents(const Decimal &value)
{
    return (value * Decimal(100)).toVariant().toLongLong();
}

// A large sale of one store-wide threshold over lines at their shelf prices, some of
// them with special or member prices: each unit either counts towards the threshold at
// its shelf price or takes its best price alone.
RandomSale storeWideSale(std::mt19937 &random)
{
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    RandomSale s;
    s.buyer.at = kAt;
    s.buyer.member = true;
    QStringList products;
    for (int i = 0; i < 60; ++i)
        products << QStringLiteral("P%1").arg(i);
    for (int i = 0; i < 40; ++i) {
        Promotion p;
        p.id = i + 1;
        p.name = QStringLiteral("特价%1").arg(i + 1);
        p.kind = pick(4) ? PromotionKind::SpecialPrice : PromotionKind::MemberPrice;
        p.period.firstDay = kAt.date();
        p.period.lastDay = kAt.date();
        // One product each, drawn with repetition, so a product may have several prices or none.
        p.products.insert(products[pick(products.size())]);
        p.price = Decimal::fraction(100 + pick(2500), 100);
        s.promotions.append(p);
    }
    Promotion storeWide;
    storeWide.id = 41;
    storeWide.name = QStringLiteral("满减");
    storeWide.kind = PromotionKind::Threshold;
    storeWide.coverage = PromotionCoverage::All;
    storeWide.period.firstDay = kAt.date();
    storeWide.period.lastDay = kAt.date();
    storeWide.threshold = Decimal(50 + 50 * pick(4));
    storeWide.off = Decimal(5 + 5 * pick(3));
    storeWide.perThreshold = pick(2);
    // Must stay last, as bestOverCountedSpend takes the last promotion for the threshold.
    s.promotions.append(storeWide);
    for (int i = 0; i < 100; ++i) {
        PromotionLine line;
        line.product = products[pick(products.size())];
        // Whole quantities at the plain shelf price: the table prices unit by unit and knows
        // neither weights nor store or member rates.
        line.quantity = 1 + pick(3);
        line.shelfPrice = Decimal::fraction(150 + pick(2850), 100);
        line.amount = line.shelfPrice * line.quantity;
        s.lines.append(line);
    }
    return s;
}

// The best total of such a sale by a table over every spend counted towards the
// threshold (up to its A once, or what is left below the next A with per A).
Decimal bestOverCountedSpend(const RandomSale &s)
{
    const Promotion &threshold = s.promotions.last();
    const qint64 a = inCents(threshold.threshold);
    const qint64 b = inCents(threshold.off);
    constexpr qint64 kNone = std::numeric_limits<qint64>::max();
    // best[r] is the lowest cost so far with r cents counted towards the threshold. Nothing else
    // about the earlier units matters, which is why one row of a + 1 entries is enough.
    std::vector<qint64> best(a + 1, kNone);
    best[0] = 0;
    for (const PromotionLine &line : s.lines) {
        const qint64 shelf = inCents(line.shelfPrice);
        // The cheapest price outside the threshold. Starting at the shelf price keeps a special
        // price above it from being taken.
        qint64 alone = shelf;
        for (const Promotion &p : s.promotions)
            if (p.perUnit() && p.coversProduct(line.product, line.category) && promotionApplies(p, s.buyer))
                alone = std::min(alone, inCents(p.price));
        for (int u = 0; u < line.quantity.toVariant().toInt(); ++u) {
            // A fresh row for each unit, so that no unit is counted twice.
            std::vector<qint64> next(a + 1, kNone);
            for (qint64 r = 0; r <= a; ++r) {
                // Unreached entries must be skipped, as adding to the largest value would
                // overflow.
                if (best[r] == kNone)
                    continue;
                next[r] = std::min(next[r], best[r] + alone);
                qint64 counted = r + shelf, cost = best[r] + shelf;
                if (threshold.perThreshold) {
                    // Pays out each threshold as it is passed and keeps the rest. With a = 5000, r
                    // = 4000 and a unit of 2500, 6500 are counted, b comes off once and 1500
                    // remain.
                    cost -= counted / a * b;
                    counted %= a;
                } else {
                    // Everything from a upwards counts the same when the amount comes off once,
                    // and the cap keeps the index within the table.
                    counted = std::min(counted, a);
                }
                next[counted] = std::min(next[counted], cost);
            }
            best = std::move(next);
        }
    }
    qint64 total = kNone;
    // The single reduction is taken here, and just for the entry that reached a. With per A it was
    // already taken on the way.
    for (qint64 r = 0; r <= a; ++r)
        if (best[r] != kNone)
            total = std::min(total, best[r] - (!threshold.perThreshold && r == a ? b : 0));
    return Decimal::fraction(total, 100);
}

} // namespace

class PromotionOptimumTest : public QObject {
    Q_OBJECT

private slots:
    void equalsEverySearchedAssignment()
    {
        Maker maker(20270106);
        int promoted = 0;
        for (int i = 0; i < 3000; ++i) {
            const RandomSale s = maker.sale();
            const PromotedSale sale = applyPromotions(PromotionBook(s.promotions), s.lines, s.buyer);
            const Decimal expected = bruteForce(s);
            if (sale.total != expected)
                QFAIL(qPrintable(QStringLiteral("sale %1: %2, the best is %3")
                                     .arg(i)
                                     .arg(sale.total.toPlainText(), expected.toPlainText())));
            // Counts sales where a promotion was used. The check after the loop demands more than
            // half of them, so that agreement on plain sales alone cannot pass.
            promoted += sale.promotions.isEmpty() ? 0 : 1;
            checkParts(s, sale);
        }
        QVERIFY2(promoted > 1500, qPrintable(QString::number(promoted)));
    }

    void sameSaleSameAnswer()
    {
        Maker maker(7);
        for (int i = 0; i < 200; ++i) {
            RandomSale s = maker.sale();
            const PromotedSale a = applyPromotions(PromotionBook(s.promotions), s.lines, s.buyer);
            // Whole promotions change places and keep their ids. As describe prints the promotion
            // number of each share, the split and its numbering must be independent of the order
            // handed in, not just the total.
            std::reverse(s.promotions.begin(), s.promotions.end());
            const PromotedSale b = applyPromotions(PromotionBook(s.promotions), s.lines, s.buyer);
            QCOMPARE(describe(b), describe(a));
        }
    }

    // Sales far beyond what the search holds whole (a store-wide threshold over many
    // promoted lines) still come out whole: parts adding up, never dearer than no promotion.
    void largeSalesStayWhole()
    {
        Maker maker(99);
        for (int i = 0; i < 20; ++i) {
            RandomSale s;
            s.buyer.at = kAt;
            for (int k = 0; k < 6; ++k)
                s.promotions += maker.sale().promotions;
            // Each sale numbers its promotions from 1, so the joined list has repeated ids until
            // this loop renumbers them.
            for (int k = 0; k < s.promotions.size(); ++k)
                s.promotions[k].id = k + 1;
            // A copy, so it keeps the day, threshold and amount off that Maker filled in. The
            // lines below open it to all products and buyers.
            Promotion storeWide = s.promotions.first();
            storeWide.id = int(s.promotions.size()) + 1;
            storeWide.kind = PromotionKind::Threshold;
            storeWide.coverage = PromotionCoverage::All;
            storeWide.membersOnly = false;
            storeWide.memberCategory.reset();
            storeWide.perThreshold = true;
            s.promotions.append(storeWide);
            while (s.lines.size() < 100)
                s.lines += maker.sale().lines;
            const PromotedSale sale = applyPromotions(PromotionBook(s.promotions), s.lines, s.buyer);
            checkParts(s, sale);
            // There is no exact reference for these sales, so this asks just that promotions do
            // not make the sale dearer.
            QVERIFY(sale.saving.sign() >= 0);
        }
    }

    // A store-wide threshold over a hundred lines: still the exact best.
    void largeStoreWideSalesAreExact()
    {
        std::mt19937 random(20270102);
        for (int i = 0; i < 40; ++i) {
            const RandomSale s = storeWideSale(random);
            const PromotedSale sale = applyPromotions(PromotionBook(s.promotions), s.lines, s.buyer);
            const Decimal expected = bestOverCountedSpend(s);
            if (sale.total != expected)
                QFAIL(qPrintable(QStringLiteral("sale %1: %2, the best is %3")
                                     .arg(i)
                                     .arg(sale.total.toPlainText(), expected.toPlainText())));
            checkParts(s, sale);
        }
    }

private:
    // The lines add up to the total, the shares to the promotions, the savings to the saving.
    static void checkParts(const RandomSale &s, const PromotedSale &sale)
    {
        // before is the sum without promotions, so the last comparison ties the reported saving to
        // the real difference. A failing check returns from this helper alone: the failure is
        // recorded and the calling loop goes on.
        Decimal total, saving, before;
        for (int l = 0; l < s.lines.size(); ++l) {
            total += sale.lines[l].amount;
            before += s.lines[l].amount;
            Decimal units;
            // One line may be shared by several promotions, but together they cannot take more
            // units than were sold.
            for (const PromotedShare &share : sale.lines[l].shares)
                units += share.units;
            QVERIFY(units <= s.lines[l].quantity);
        }
        for (const PromotionSaving &p : sale.promotions)
            saving += p.saving;
        QCOMPARE(total.toPlainText(), sale.total.toPlainText());
        QCOMPARE(saving.toPlainText(), sale.saving.toPlainText());
        QCOMPARE((before - total).toPlainText(), sale.saving.toPlainText());
    }

    // Puts all amounts and shares into one text, so that two sales can be compared at once and a
    // difference can be read.
    static QString describe(const PromotedSale &sale)
    {
        QStringList parts;
        for (const PromotedLine &line : sale.lines) {
            parts << line.amount.toPlainText();
            for (const PromotedShare &share : line.shares)
                parts << QStringLiteral("%1x%2=%3")
                             .arg(share.promotion)
                             .arg(share.units.toPlainText(), share.amount.toPlainText());
        }
        return parts.join(u' ');
    }
};

QTEST_APPLESS_MAIN(PromotionOptimumTest)
#include "tst_optimum.moc"
