#pragma once

#include "promotions/promotion.h"

#include <QList>
#include <QStringList>

namespace lb {

// Why the promotion cannot be saved as it stands, in the words the owner is shown; empty
// when it can.
QString promotionRefusal(const Promotion &promotion);

// The names of the other promotions that are switched on and would cover one of its
// products on one of its days (a list of products against a category is not compared:
// the products' categories may change).
QStringList overlappingPromotions(const QList<Promotion> &promotions, const Promotion &promotion);

// The promotion as a new one to edit: no number, its name marked as a copy.
Promotion copiedPromotion(const Promotion &promotion);
// The promotion ended at once: switched off, its last day today at the latest.
Promotion endedPromotion(const Promotion &promotion, const QDate &today);

// The kind's name as the windows and receipts show it.
QString promotionKindName(PromotionKind kind);

} // namespace lb
