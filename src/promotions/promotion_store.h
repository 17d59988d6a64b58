#pragma once

#include "promotions/promotion.h"

#include <QList>

namespace lb {

// The promotions as the store keeps them (table promotion, master data shared with every
// till through the shop server; a change is refused with the server's reason, ActionError).
QList<Promotion> readPromotions();
// Adds the promotion (id 0) or replaces the one of its id, in one transaction; returns
// its id.
int savePromotion(const Promotion &promotion);
// The same inside the caller's open transaction (an import's).
int writePromotion(const Promotion &promotion);

// The kinds' and coverages' names in the store, in import and export.
QString promotionKindCode(PromotionKind kind);
std::optional<PromotionKind> promotionKindOfCode(const QString &code);
QString promotionCoverageCode(PromotionCoverage coverage);
std::optional<PromotionCoverage> promotionCoverageOfCode(const QString &code);

} // namespace lb
