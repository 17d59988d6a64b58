#pragma once

#include "promotions/promotion.h"

#include <QHash>
#include <QList>

namespace lb {

// The promotions a till knows, ordered by number, with the ones covering a product found
// without looking through them all.
class PromotionBook {
public:
    PromotionBook() = default;
    explicit PromotionBook(QList<Promotion> promotions);

    const QList<Promotion> &promotions() const { return promotions_; }
    // Indexes into promotions(), ascending: every promotion whose coverage takes the product.
    QList<int> covering(const QString &product, int category) const;
    bool isEmpty() const { return promotions_.isEmpty(); }

private:
    QList<Promotion> promotions_;
    QHash<QString, QList<int>> byProduct_;
    QHash<int, QList<int>> byCategory_;
    QList<int> forAll_;
};

} // namespace lb
