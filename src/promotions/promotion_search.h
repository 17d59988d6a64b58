#pragma once

#include "promotions/promotion.h"

#include <QtGlobal>
#include <vector>

namespace lb {

// One group of a sale's lines that share promotions which count units or add up a spend,
// in whole cents. The search gives each unit at most one promotion and finds the lowest
// total over every such assignment.

// A promotion that counts units or adds up shelf prices, its figures in cents.
struct SearchPromotion {
    PromotionKind kind = PromotionKind::Multibuy;
    int count = 0;
    int free = 0;
    qint64 price = 0;
    qint64 threshold = 0;
    qint64 off = 0;
    bool perThreshold = false;
};

struct SearchLine {
    int units = 1;                  // whole pieces; a weighed line is one unit for all its weight
    qint64 shelf = 0;               // cents per piece, what the grouping promotions count
    std::vector<qint64> unpromoted; // [r]: what r units cost at the line's rates, r = 0..units
    qint64 perUnitCost = -1;        // the best per-unit promotion's price per unit; -1 for none
    std::vector<int> promotions;    // indexes of the group's promotions that take this line
};

struct SearchChoice {
    int unpromoted = 0;
    int perUnit = 0;
    std::vector<int> perPromotion; // units given to each of the group's promotions
};

struct SearchResult {
    qint64 total = 0;
    std::vector<SearchChoice> lines; // in the order of the lines given
};

// Lines are taken dearest first (then as given), so that the units a multibuy groups and
// the free units of buy X get Y are those of the set sorted by shelf price; multibuys and
// buy X get Y take whole groups only. Ties: a unit that may count towards a threshold at
// no extra cost does; otherwise, among equal totals, the first found, trying for each unit
// no promotion, then the per-unit price, then the group's other promotions in order.
SearchResult searchPromotions(const std::vector<SearchPromotion> &promotions, const std::vector<SearchLine> &lines);

// What a set of units costs under one grouping promotion, shelf prices dearest first:
// units beyond the last whole group pay their shelf price.
qint64 groupCost(const SearchPromotion &promotion, const std::vector<qint64> &shelvesDearestFirst);

} // namespace lb
