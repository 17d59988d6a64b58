#include "promotions/promotion_search.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_map>

namespace lb {

namespace {

// A state of the search: [units of the current line left without a promotion, then for
// each promotion its place in the group being filled, or for a threshold the spend
// counted towards its next A].
using StateKey = std::vector<qint64>;

constexpr size_t kMostStates = 1024;

struct KeyHash {
    size_t operator()(const StateKey &key) const
    {
        size_t h = 1469598103934665603ull;
        for (const qint64 v : key)
            h = (h ^ static_cast<size_t>(v)) * 1099511628211ull;
        return h;
    }
};

struct Node {
    StateKey key;
    qint64 cost = 0;
    int parent = -1;
    int option = 0; // 0 no promotion, 1 the per-unit price, 2 + i the group's promotion i
};

bool isThreshold(const SearchPromotion &p)
{
    return p.kind == PromotionKind::Threshold;
}

// One unit of shelf price s joins the promotion. Multibuys and buy X get Y take whole
// groups only: a unit left over would pay its shelf price, never less than at its rate.
void addUnit(const SearchPromotion &p, qint64 &state, qint64 shelf, qint64 &cost)
{
    switch (p.kind) {
    case PromotionKind::Multibuy:
        if (state == 0)
            cost += p.price;
        state = (state + 1) % p.count;
        return;
    case PromotionKind::BuyXGetY:
        if (state < p.count)
            cost += shelf;
        state = (state + 1) % (p.count + p.free);
        return;
    case PromotionKind::Threshold: {
        cost += shelf;
        if (p.perThreshold) {
            const qint64 whole = (state + shelf) / p.threshold;
            cost -= whole * p.off;
            state = state + shelf - whole * p.threshold;
        } else {
            state = std::min(state + shelf, p.threshold); // its B comes off at the end
        }
        return;
    }
    default:
        return;
    }
}

class Layer {
public:
    void offer(Node node)
    {
        const auto [it, added] = index_.try_emplace(node.key, int(nodes_.size()));
        if (added)
            nodes_.push_back(std::move(node));
        else if (node.cost < nodes_[it->second].cost)
            nodes_[it->second] = std::move(node);
    }
    const std::vector<Node> &nodes() const { return nodes_; }

    // A state that has counted no less towards every threshold, all else equal, at no
    // higher cost, does at least as well from here on: the other is dropped. So is one that
    // costs more than the cheapest of its kind by more than every open threshold can still
    // give back: the cheapest, taking the same units the same way, ends lower.
    void keepUndominated(const std::vector<SearchPromotion> &promotions, const std::vector<int> &place,
                         const std::vector<int> &thresholds)
    {
        if (thresholds.empty() || nodes_.size() < 2)
            return;
        qint64 slack = 0;
        for (const int t : thresholds)
            slack += promotions[t].off;
        auto rest = [&](const Node &n) {
            StateKey key = n.key;
            for (const int t : thresholds)
                key[place[t]] = 0;
            return key;
        };
        std::vector<int> order(nodes_.size());
        std::iota(order.begin(), order.end(), 0);
        std::vector<StateKey> rests;
        rests.reserve(nodes_.size());
        for (const Node &n : nodes_)
            rests.push_back(rest(n));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return rests[a] != rests[b] ? rests[a] < rests[b] : nodes_[a].cost < nodes_[b].cost;
        });
        std::vector<char> kept(nodes_.size(), 0);
        std::vector<int> keptInGroup;
        qint64 mostCounted = -1;
        qint64 cheapest = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || rests[order[i]] != rests[order[i - 1]]) {
                keptInGroup.clear();
                mostCounted = -1;
                cheapest = nodes_[order[i]].cost;
            }
            const Node &n = nodes_[order[i]];
            bool dominated;
            if (n.cost > cheapest + slack) {
                dominated = true;
            } else if (thresholds.size() == 1) {
                dominated = n.key[place[thresholds[0]]] <= mostCounted;
                mostCounted = std::max(mostCounted, n.key[place[thresholds[0]]]);
            } else {
                // Against the cheapest few kept only: a dominated state left in costs time, not exactness.
                const auto compared = keptInGroup.begin() + std::min<std::ptrdiff_t>(keptInGroup.size(), 16);
                dominated = std::any_of(keptInGroup.begin(), compared, [&](int k) {
                    return std::all_of(thresholds.begin(), thresholds.end(),
                                       [&](int t) { return nodes_[k].key[place[t]] >= n.key[place[t]]; });
                });
            }
            if (!dominated) {
                kept[order[i]] = 1;
                keptInGroup.push_back(order[i]);
            }
        }
        std::vector<Node> survivors;
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (kept[i])
                survivors.push_back(std::move(nodes_[i]));
        nodes_ = std::move(survivors);
        index_.clear();
    }

    // Past a promotion's last line: an unfinished group cannot finish, a threshold's B is
    // settled and what it counted no longer tells states apart.
    Layer closing(const std::vector<SearchPromotion> &promotions, const std::vector<int> &place,
                  const std::vector<int> &ending) const
    {
        Layer closed;
        for (Node node : nodes_) {
            bool finished = true;
            for (const int p : ending) {
                qint64 &state = node.key[place[p]];
                if (!isThreshold(promotions[p]))
                    finished = finished && state == 0;
                else if (!promotions[p].perThreshold && state >= promotions[p].threshold)
                    node.cost -= promotions[p].off;
                state = 0;
            }
            if (finished)
                closed.offer(std::move(node));
        }
        return closed;
    }

    // A threshold that can no longer be reached from what a state counted, with all the
    // spend still to come, gives nothing more: what it counted no longer tells states apart.
    Layer forgettingUnreachable(const std::vector<SearchPromotion> &promotions, const std::vector<int> &place,
                                const std::vector<int> &thresholds, const std::vector<qint64> &spendToCome) const
    {
        Layer kept;
        for (Node node : nodes_) {
            for (const int t : thresholds) {
                qint64 &state = node.key[place[t]];
                if (state < promotions[t].threshold && state + spendToCome[t] < promotions[t].threshold)
                    state = 0;
            }
            kept.offer(std::move(node));
        }
        return kept;
    }

    // Beyond this many states (several thresholds over the same lines in a sale of unusual
    // size) only the cheapest are kept, and the cheapest with no group left open, so that
    // one can always finish.
    void keepCheapest(size_t most, const std::vector<int> &groupPlaces)
    {
        if (nodes_.size() <= most)
            return;
        std::vector<int> order(nodes_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return nodes_[a].cost < nodes_[b].cost; });
        const auto closed = std::find_if(order.begin(), order.end(), [&](int n) {
            return std::all_of(groupPlaces.begin(), groupPlaces.end(), [&](int at) { return nodes_[n].key[at] == 0; });
        });
        if (closed - order.begin() >= std::ptrdiff_t(most))
            std::iter_swap(order.begin() + most - 1, closed);
        order.resize(most);
        std::sort(order.begin(), order.end());
        std::vector<Node> cheapest;
        for (const int i : order)
            cheapest.push_back(std::move(nodes_[i]));
        nodes_ = std::move(cheapest);
        index_.clear();
    }

private:
    std::vector<Node> nodes_;
    std::unordered_map<StateKey, int, KeyHash> index_;
};

// For each set of lines (by its root), the thresholds its lines take that do not take
// every line: sets that take the same ones come together, so that such a threshold is
// open over a short stretch of the search only.
std::vector<std::vector<int>> partialThresholds(const std::vector<SearchPromotion> &promotions,
                                                const std::vector<SearchLine> &lines, const std::vector<int> &root)
{
    std::vector<int> taking(promotions.size(), 0);
    for (const SearchLine &line : lines)
        for (const int p : line.promotions)
            ++taking[p];
    std::vector<std::vector<int>> partial(lines.size());
    for (int l = 0; l < int(lines.size()); ++l)
        for (const int p : lines[l].promotions)
            if (isThreshold(promotions[p]) && taking[p] < int(lines.size()))
                partial[root[l]].push_back(p);
    for (std::vector<int> &thresholds : partial) {
        std::sort(thresholds.begin(), thresholds.end());
        thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    }
    return partial;
}

// Lines that share a multibuy or a buy X get Y come together, dearest first, so that
// each such promotion is open over a short stretch of the search only.
std::vector<int> searchOrder(const std::vector<SearchPromotion> &promotions, const std::vector<SearchLine> &lines)
{
    std::vector<int> cluster(lines.size());
    std::iota(cluster.begin(), cluster.end(), 0);
    auto find = [&](int l) {
        while (cluster[l] != l)
            l = cluster[l] = cluster[cluster[l]];
        return l;
    };
    std::vector<int> firstLine(promotions.size(), -1);
    for (int l = 0; l < int(lines.size()); ++l)
        for (const int p : lines[l].promotions) {
            if (isThreshold(promotions[p]))
                continue;
            if (firstLine[p] < 0)
                firstLine[p] = l;
            else
                cluster[find(l)] = find(firstLine[p]);
        }
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> root(lines.size());
    for (int l = 0; l < int(lines.size()); ++l)
        root[l] = find(l);
    const std::vector<std::vector<int>> partial = partialThresholds(promotions, lines, root);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (partial[root[a]] != partial[root[b]])
            return partial[root[a]] < partial[root[b]];
        return root[a] != root[b] ? root[a] < root[b] : lines[a].shelf > lines[b].shelf;
    });
    return order;
}

// The position in the order of each promotion's last line.
std::vector<int> lastLines(const std::vector<SearchPromotion> &promotions, const std::vector<SearchLine> &lines,
                           const std::vector<int> &order)
{
    std::vector<int> last(promotions.size(), -1);
    for (int k = 0; k < int(order.size()); ++k)
        for (const int p : lines[order[k]].promotions)
            last[p] = k;
    return last;
}

// Where in a state each promotion keeps its place: a promotion whose lines are all
// behind takes the place of one still to come, so that a state holds only what is open.
std::vector<int> statePlaces(const std::vector<SearchPromotion> &promotions, const std::vector<SearchLine> &lines,
                             const std::vector<int> &order, const std::vector<int> &last, int &places)
{
    std::vector<int> place(promotions.size(), 0);
    std::vector<int> freeAfter; // for each place past the first, the position of its last line
    std::vector<char> placed(promotions.size(), 0);
    for (int k = 0; k < int(order.size()); ++k)
        for (const int p : lines[order[k]].promotions) {
            if (placed[p])
                continue;
            placed[p] = 1;
            const auto free = std::find_if(freeAfter.begin(), freeAfter.end(), [&](int after) { return after < k; });
            if (free == freeAfter.end()) {
                freeAfter.push_back(last[p]);
                place[p] = int(freeAfter.size());
            } else {
                *free = last[p];
                place[p] = 1 + int(free - freeAfter.begin());
            }
        }
    places = 1 + int(freeAfter.size());
    return place;
}

// For each position in the order, the shelf value each promotion may still count after it.
std::vector<std::vector<qint64>> spendAfterLines(const std::vector<SearchPromotion> &promotions,
                                                 const std::vector<SearchLine> &lines, const std::vector<int> &order)
{
    std::vector<std::vector<qint64>> after(order.size(), std::vector<qint64>(promotions.size(), 0));
    for (int k = int(order.size()) - 2; k >= 0; --k) {
        after[k] = after[k + 1];
        const SearchLine &line = lines[order[k + 1]];
        for (const int p : line.promotions)
            after[k][p] += line.units * line.shelf;
    }
    return after;
}

void offerOptions(const std::vector<SearchPromotion> &promotions, const std::vector<int> &place, const SearchLine &line,
                  bool lastUnit, const std::vector<Node> &from, int parent, Layer &to)
{
    const Node &node = from[parent];
    auto offer = [&](Node next, int option) {
        if (lastUnit) {
            next.cost += line.unpromoted[next.key[0]];
            next.key[0] = 0;
        }
        next.parent = parent;
        next.option = option;
        to.offer(std::move(next));
    };
    auto group = [&](int i) {
        Node grouped = node;
        addUnit(promotions[i], grouped.key[place[i]], line.shelf, grouped.cost);
        offer(std::move(grouped), 2 + i);
    };
    for (const int i : line.promotions)
        if (isThreshold(promotions[i]))
            group(i);
    Node none = node;
    ++none.key[0];
    offer(std::move(none), 0);
    if (line.perUnitCost >= 0) {
        Node unit = node;
        unit.cost += line.perUnitCost;
        offer(std::move(unit), 1);
    }
    for (const int i : line.promotions)
        if (!isThreshold(promotions[i]))
            group(i);
}

} // namespace

qint64 groupCost(const SearchPromotion &promotion, const std::vector<qint64> &shelvesDearestFirst)
{
    const qint64 n = qint64(shelvesDearestFirst.size());
    const qint64 whole = promotion.kind == PromotionKind::Multibuy   ? promotion.count
                         : promotion.kind == PromotionKind::BuyXGetY ? promotion.count + promotion.free
                                                                     : 1;
    const qint64 grouped = n / whole * whole;
    qint64 cost = 0;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 shelf = shelvesDearestFirst[i];
        if (i >= grouped || promotion.kind == PromotionKind::Threshold)
            cost += shelf;
        else if (promotion.kind == PromotionKind::Multibuy)
            cost += i % whole == 0 ? promotion.price : 0;
        else
            cost += i % whole < promotion.count ? shelf : 0;
    }
    if (promotion.kind == PromotionKind::Threshold)
        cost -= promotion.perThreshold ? cost / promotion.threshold * promotion.off
                                       : (cost >= promotion.threshold ? promotion.off : 0);
    return cost;
}

SearchResult searchPromotions(const std::vector<SearchPromotion> &promotions, const std::vector<SearchLine> &lines)
{
    std::vector<int> thresholds;
    for (int i = 0; i < int(promotions.size()); ++i)
        if (isThreshold(promotions[i]))
            thresholds.push_back(i);
    std::vector<int> layerLine{-1};
    const std::vector<int> order = searchOrder(promotions, lines);
    const std::vector<int> last = lastLines(promotions, lines, order);
    std::vector<int> first(promotions.size(), -1);
    for (int k = int(order.size()) - 1; k >= 0; --k)
        for (const int p : lines[order[k]].promotions)
            first[p] = k;
    int places = 1;
    const std::vector<int> place = statePlaces(promotions, lines, order, last, places);
    std::vector<Layer> layers(1);
    layers[0].offer(Node{StateKey(places, 0), 0, -1, 0});
    const std::vector<std::vector<qint64>> spendAfter = spendAfterLines(promotions, lines, order);
    for (int k = 0; k < int(order.size()); ++k) {
        const int l = order[k];
        for (int u = 0; u < lines[l].units; ++u) {
            Layer next;
            const std::vector<Node> &from = layers.back().nodes();
            for (int n = 0; n < int(from.size()); ++n)
                offerOptions(promotions, place, lines[l], u + 1 == lines[l].units, from, n, next);
            if (u + 1 == lines[l].units) {
                std::vector<int> ending;
                for (const int p : lines[l].promotions)
                    if (last[p] == k)
                        ending.push_back(p);
                if (!ending.empty())
                    next = next.closing(promotions, place, ending);
            }
            std::vector<int> open;
            std::copy_if(thresholds.begin(), thresholds.end(), std::back_inserter(open),
                         [&](int t) { return first[t] <= k && last[t] > k; });
            std::vector<qint64> spendToCome = spendAfter[k];
            for (const int p : lines[l].promotions)
                spendToCome[p] += (lines[l].units - u - 1) * lines[l].shelf;
            next = next.forgettingUnreachable(promotions, place, open, spendToCome);
            next.keepUndominated(promotions, place, open);
            std::vector<int> groupPlaces;
            for (int p = 0; p < int(promotions.size()); ++p)
                if (!isThreshold(promotions[p]) && first[p] <= k && last[p] > k)
                    groupPlaces.push_back(place[p]);
            next.keepCheapest(kMostStates, groupPlaces);
            layers.push_back(std::move(next));
            layerLine.push_back(l);
        }
    }
    // Past the last line every promotion is settled: one state is left, the best.
    const int best = 0;
    const qint64 bestCost = layers.back().nodes().front().cost;

    SearchResult result;
    result.total = bestCost;
    result.lines.resize(lines.size());
    for (SearchChoice &choice : result.lines)
        choice.perPromotion.assign(promotions.size(), 0);
    for (int layer = int(layers.size()) - 1, n = best; layer > 0; n = layers[layer].nodes()[n].parent, --layer) {
        const int option = layers[layer].nodes()[n].option;
        SearchChoice &choice = result.lines[layerLine[layer]];
        if (option == 0)
            ++choice.unpromoted;
        else if (option == 1)
            ++choice.perUnit;
        else
            ++choice.perPromotion[option - 2];
    }
    return result;
}

} // namespace lb
