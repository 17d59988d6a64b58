/*
 * Prices a sale under the promotions that apply to its buyer. Candidates finds what each line may
 * take, linesByGroup joins the lines that compete for the same grouping promotions, and
 * searchPromotions chooses, group by group, how many units go to which promotion. SaleBuilder
 * turns each choice into line amounts, shares and savings, and finish() adds them up. Between the
 * Decimal input and output money is counted in whole cents, so sums and comparisons are exact.
 */
#include "promotions/promotion_engine.h"

#include "promotions/promotion_search.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace lb {

namespace {

// More pieces than this on one line are priced as one, like a weight: per-unit prices only.
constexpr int kMostPieces = 999;

// 12.34 passes; 12.345 gives 1234.5 cents and does not.
bool inCents(const Decimal &value)
{
    const Decimal cents = value * Decimal(100);
    return cents.truncated() == cents;
}

qint64 cents(const Decimal &value)
{
    return (RoundUpCents(value) * Decimal(100)).toVariant().toLongLong();
}

Decimal yuan(qint64 cents)
{
    return Decimal::fraction(cents, 100);
}

SearchPromotion searchPromotion(const Promotion &p)
{
    SearchPromotion s;
    s.kind = p.kind;
    s.count = p.count;
    s.free = p.free;
    s.price = cents(p.price);
    s.threshold = cents(p.threshold);
    // Capped so that a step takes off no more than the spend that earns it: 60 off at 50 counts as
    // 50 off.
    s.off = std::min(cents(p.off), s.threshold);
    s.perThreshold = p.perThreshold;
    return s;
}

// What each line may take: its best per-unit price and the grouping promotions.
struct LineOffer {
    bool whole = false;
    // Index into the book's promotions(), or -1 when no per-unit price applies.
    int perUnit = -1;
    // In cents, for one piece of a whole line, but for the entire quantity of a line that is not
    // whole.
    qint64 perUnitCost = 0;
    QList<int> grouping;
};

// Remembers per promotion whether it applies to this buyer: -1 not asked yet, then 0 or 1. Book
// and buyer are held by reference and must outlive the object.
class Candidates {
public:
    Candidates(const PromotionBook &book, const PromotionBuyer &buyer)
        : book_(book), buyer_(buyer), applies_(book.promotions().size(), -1)
    {
    }

    LineOffer offer(const PromotionLine &line)
    {
        LineOffer offer;
        // Such a line, a return for example, gets an empty offer, joins no group and keeps its own
        // amount.
        if (line.quantity.sign() <= 0 || !inCents(line.amount))
            return offer;
        offer.whole = line.quantity.truncated() == line.quantity && line.quantity <= Decimal(kMostPieces);
        // Grouping promotions work on shelf prices in whole cents, so a finer shelf price leaves
        // only the per-unit prices.
        const bool groupable = offer.whole && inCents(line.shelfPrice);
        for (const int i : book_.covering(line.product, line.category)) {
            if (!applies(i))
                continue;
            const Promotion &p = book_.promotions()[i];
            if (!p.perUnit()) {
                if (groupable)
                    offer.grouping.append(i);
                continue;
            }
            // A price of 19.90 on 0.5 units costs 995 cents as one lot; on 3 whole pieces it is
            // kept as 1990 per piece.
            const qint64 cost = offer.whole ? cents(p.price) : cents(p.price * line.quantity);
            // Strictly less: of equal costs the earlier index wins, which is the lower id.
            if (offer.perUnit < 0 || cost < offer.perUnitCost) {
                offer.perUnit = i;
                offer.perUnitCost = cost;
            }
        }
        return offer;
    }

private:
    bool applies(int i)
    {
        if (applies_[i] < 0)
            applies_[i] = promotionApplies(book_.promotions()[i], buyer_) ? 1 : 0;
        return applies_[i] == 1;
    }

    const PromotionBook &book_;
    const PromotionBuyer &buyer_;
    std::vector<signed char> applies_;
};

// Lines joined by the grouping promotions they share; each group is searched alone.
QList<QList<int>> linesByGroup(const QList<LineOffer> &offers)
{
    std::vector<int> root(offers.size());
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int l) {
        while (root[l] != l)
            l = root[l] = root[root[l]];
        return l;
    };
    std::map<int, int> firstLine;
    for (int l = 0; l < offers.size(); ++l)
        for (const int p : offers[l].grouping) {
            // emplace keeps the first line seen with a promotion; each later line with it is
            // joined to that one.
            const auto [it, added] = firstLine.emplace(p, l);
            if (!added)
                root[find(l)] = find(it->second);
        }
    std::map<int, QList<int>> groups;
    for (int l = 0; l < offers.size(); ++l)
        if (offers[l].perUnit >= 0 || !offers[l].grouping.isEmpty())
            groups[find(l)].append(l);
    QList<QList<int>> result;
    for (auto &[root, lines] : groups)
        result.append(lines);
    return result;
}

// Entry r is the cost of r units sold without promotion. Three units at 5.00 with rate 0.9 and
// amount 13.50 give 0, 450, 900, 1350. The last entry is the line's own amount and not a product,
// so an unpromoted line costs exactly what it did before.
std::vector<qint64> unpromotedCosts(const PromotionLine &line, int units)
{
    std::vector<qint64> costs(units + 1, 0);
    for (int r = 1; r < units; ++r)
        costs[r] = cents(line.rate * line.shelfPrice * Decimal(r));
    costs[units] = cents(line.amount);
    return costs;
}

// Splits a grouping promotion's cost over its lines by their shelf value, in cents; the
// last line takes what the rounding leaves, so that the parts add up to the cost.
std::vector<qint64> apportion(qint64 cost, const std::vector<qint64> &weights)
{
    const qint64 whole = std::accumulate(weights.begin(), weights.end(), qint64(0));
    std::vector<qint64> parts(weights.size(), 0);
    qint64 given = 0;
    for (size_t i = 0; i + 1 < weights.size(); ++i) {
        // Multiplied in 128 bits, since cost times weight can exceed 64. A cost of 1000 over three
        // equal weights gives 333, 333 and, by the remainder below, 334. With all weights zero the
        // last line takes the whole cost.
        parts[i] = whole > 0 ? qint64((__int128(cost) * weights[i]) / whole) : 0;
        given += parts[i];
    }
    if (!parts.empty())
        parts.back() = cost - given;
    return parts;
}

// What one line takes of one promotion: its index in the book, the units, and their cost in cents.
struct GroupShare {
    int promotion;
    int units;
    qint64 cost;
};

// Starts with each line at its own amount; settle() replaces the amounts of one group at a time,
// and finish() comes after the last group. Book and lines are held by reference.
class SaleBuilder {
public:
    SaleBuilder(const PromotionBook &book, const QList<PromotionLine> &lines) : book_(book), lines_(lines)
    {
        sale_.lines.resize(lines.size());
        for (int l = 0; l < lines.size(); ++l)
            sale_.lines[l].amount = lines[l].amount;
    }

    void settle(const QList<int> &group, const QList<LineOffer> &offers)
    {
        std::vector<int> promotions;
        for (const int l : group)
            promotions.insert(promotions.end(), offers[l].grouping.begin(), offers[l].grouping.end());
        // The search numbers promotions by position in this sorted list without duplicates.
        // searchLine relies on the sorting to translate book indexes with lower_bound.
        std::sort(promotions.begin(), promotions.end());
        promotions.erase(std::unique(promotions.begin(), promotions.end()), promotions.end());
        std::vector<SearchPromotion> searched;
        for (const int p : promotions)
            searched.push_back(searchPromotion(book_.promotions()[p]));
        std::vector<SearchLine> searchLines;
        // Filled in the group's order, so position i means the same line in group, searchLines,
        // result.lines and shares.
        for (const int l : group)
            searchLines.push_back(searchLine(l, offers[l], promotions));
        SearchResult result = searchPromotions(searched, searchLines);
        // Dropping has to be finished before sharing, because it moves units back to unpromoted in
        // the result that shareGroup and settleLine read.
        for (size_t p = 0; p < promotions.size(); ++p)
            dropIfSavingNothing(int(p), searched[p], searchLines, result);

        std::vector<std::vector<GroupShare>> shares(group.size());
        for (size_t p = 0; p < promotions.size(); ++p)
            shareGroup(int(p), promotions[p], searched[p], searchLines, result, shares);
        for (int i = 0; i < group.size(); ++i)
            settleLine(group[i], offers[group[i]], searchLines[i], result.lines[i], shares[i]);
    }

    PromotedSale finish()
    {
        for (const PromotedLine &line : sale_.lines) {
            sale_.total += line.amount;
            for (const PromotedShare &share : line.shares)
                addSaving(share);
        }
        for (const PromotionLine &line : lines_)
            sale_.saving += line.amount;
        // What the lines cost on their own, less what they cost now.
        sale_.saving -= sale_.total;
        return sale_;
    }

private:
    SearchLine searchLine(int l, const LineOffer &offer, const std::vector<int> &promotions) const
    {
        const PromotionLine &line = lines_[l];
        SearchLine s;
        // A quantity that is not whole is searched as a single indivisible unit.
        s.units = offer.whole ? int(line.quantity.toVariant().toLongLong()) : 1;
        s.shelf = offer.grouping.isEmpty() ? 0 : cents(line.shelfPrice);
        s.unpromoted = unpromotedCosts(line, s.units);
        s.perUnitCost = offer.perUnit >= 0 ? offer.perUnitCost : -1;
        for (const int p : offer.grouping)
            s.promotions.push_back(int(std::lower_bound(promotions.begin(), promotions.end(), p) - promotions.begin()));
        return s;
    }

    // A promotion that saves nothing against the lines' own prices (a threshold not
    // reached, or one no better than the rate) is not shown: its units are sold as if it
    // did not run, which costs no more.
    static void dropIfSavingNothing(int p, const SearchPromotion &searched, const std::vector<SearchLine> &lines,
                                    SearchResult &result)
    {
        std::vector<qint64> shelves;
        qint64 unpromoted = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const SearchChoice &choice = result.lines[i];
            shelves.insert(shelves.end(), choice.perPromotion[p], lines[i].shelf);
            // The price of these units on top of those already unpromoted. With costs 0, 450, 900,
            // 1350, one unit unpromoted and two in the promotion, that is 1350 - 450 = 900.
            unpromoted +=
                lines[i].unpromoted[choice.unpromoted + choice.perPromotion[p]] - lines[i].unpromoted[choice.unpromoted];
        }
        std::stable_sort(shelves.begin(), shelves.end(), std::greater<>());
        // A promotion that costs exactly as much as the plain sale is dropped too.
        if (shelves.empty() || groupCost(searched, shelves) < unpromoted)
            return;
        for (SearchChoice &choice : result.lines) {
            choice.unpromoted += choice.perPromotion[p];
            choice.perPromotion[p] = 0;
        }
    }

    void shareGroup(int p, int promotion, const SearchPromotion &searched, const std::vector<SearchLine> &lines,
                    const SearchResult &result, std::vector<std::vector<GroupShare>> &shares) const
    {
        std::vector<qint64> shelves, weights;
        std::vector<int> taking;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int units = result.lines[i].perPromotion[p];
            // Leaving out lines that take nothing keeps the rounding remainder of apportion() on a
            // line that has units in the promotion.
            if (units == 0)
                continue;
            shelves.insert(shelves.end(), units, lines[i].shelf);
            weights.push_back(units * lines[i].shelf);
            taking.push_back(int(i));
        }
        if (taking.empty())
            return;
        // Only the shelf prices are reordered, dearest first; weights and taking stay in line
        // order, so parts[t] belongs to taking[t].
        std::stable_sort(shelves.begin(), shelves.end(), std::greater<>());
        const std::vector<qint64> parts = apportion(groupCost(searched, shelves), weights);
        for (size_t t = 0; t < taking.size(); ++t)
            shares[taking[t]].push_back({promotion, result.lines[taking[t]].perPromotion[p], parts[t]});
    }

    void settleLine(int l, const LineOffer &offer, const SearchLine &s, const SearchChoice &choice,
                    std::vector<GroupShare> shares)
    {
        // The per-unit price becomes the first share, so it also comes first in the line's list.
        if (choice.perUnit > 0)
            shares.insert(shares.begin(), {offer.perUnit, choice.perUnit, choice.perUnit * s.perUnitCost});
        if (shares.empty())
            return;
        PromotedLine &line = sale_.lines[l];
        int counted = choice.unpromoted;
        qint64 amount = s.unpromoted[counted];
        for (const GroupShare &share : shares) {
            // Each share is compared with the price of the next units in the cost table, so the
            // savings add up to the line's whole saving. With costs 0, 450, 900, 1350, one unit
            // unpromoted and two taken for 800, the amount is 450 + 800 = 1250 and the saving 900
            // - 800 = 100 cents.
            const qint64 before = s.unpromoted[counted + share.units] - s.unpromoted[counted];
            counted += share.units;
            amount += share.cost;
            // A line that is not whole went through the search as one unit; its real quantity is
            // reported.
            const Decimal units = offer.whole ? Decimal(share.units) : lines_[l].quantity;
            line.shares.append({share.promotion, units, yuan(share.cost), yuan(before - share.cost)});
        }
        line.amount = yuan(amount);
    }

    // Adds a share to its promotion's entry, creating it at zero when first met, so the summary
    // lists promotions in the order the lines bring them up.
    void addSaving(const PromotedShare &share)
    {
        auto it = std::find_if(sale_.promotions.begin(), sale_.promotions.end(),
                               [&](const PromotionSaving &s) { return s.promotion == share.promotion; });
        if (it == sale_.promotions.end())
            it = sale_.promotions.insert(sale_.promotions.end(), PromotionSaving{share.promotion, 0, 0, 0});
        it->units += share.units;
        it->amount += share.amount;
        it->saving += share.saving;
    }

    const PromotionBook &book_;
    const QList<PromotionLine> &lines_;
    PromotedSale sale_;
};

} // namespace

PromotedSale applyPromotions(const PromotionBook &book, const QList<PromotionLine> &lines, const PromotionBuyer &buyer)
{
    SaleBuilder sale(book, lines);
    // Without promotions the lines keep their amounts, and the saving is zero.
    if (book.isEmpty())
        return sale.finish();
    Candidates candidates(book, buyer);
    QList<LineOffer> offers;
    offers.reserve(lines.size());
    // One offer per line, empty ones included, because groups refer to lines and offers by the
    // same index.
    for (const PromotionLine &line : lines)
        offers.append(candidates.offer(line));
    for (const QList<int> &group : linesByGroup(offers))
        sale.settle(group, offers);
    return sale.finish();
}

} // namespace lb
