/*
 * Sorts the promotions by id and files each one's position under its products, its category or the
 * list for all goods. A lookup joins the three lists that can concern a product.
 */
#include "promotions/promotion_book.h"

#include <algorithm>

namespace lb {

PromotionBook::PromotionBook(QList<Promotion> promotions) : promotions_(std::move(promotions))
{
    // Sorted before indexing, because the lists hold positions; equal ids keep their given order.
    std::stable_sort(promotions_.begin(), promotions_.end(),
                     [](const Promotion &a, const Promotion &b) { return a.id < b.id; });
    for (int i = 0; i < promotions_.size(); ++i) {
        const Promotion &p = promotions_[i];
        switch (p.coverage) {
        case PromotionCoverage::Products:
            for (const QString &product : p.products)
                byProduct_[product].append(i);
            break;
        case PromotionCoverage::Category:
            byCategory_[p.category].append(i);
            break;
        case PromotionCoverage::All:
            forAll_.append(i);
            break;
        }
    }
}

QList<int> PromotionBook::covering(const QString &product, int category) const
{
    QList<int> found = byProduct_.value(product);
    found += byCategory_.value(category);
    found += forAll_;
    // Each promotion has one coverage, so no index appears twice; sorting restores id order across
    // the three lists.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace lb
