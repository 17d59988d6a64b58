/*
 * Decides whether a promotion holds for a buyer at a moment, and whether it covers a product.
 * promotionApplies looks at the promotion's figures, period and member conditions; coverage is a
 * separate question, asked per product.
 */
#include "promotions/promotion.h"

namespace lb {

namespace {

bool withinHours(const PromotionPeriod &p, const QTime &time)
{
    const QTime from = p.from.value_or(QTime(0, 0));
    if (!p.until)
        return time >= from;
    if (from <= *p.until)
        return time >= from && time < *p.until;
    // Over midnight: with 22:00 to 02:00, 23:30 passes the first test and 01:00 the second, while
    // 02:00 passes neither.
    return time >= from || time < *p.until;
}

} // namespace

bool PromotionPeriod::contains(const QDateTime &at) const
{
    const QDate day = at.date();
    if (day < firstDay || day > lastDay)
        return false;
    // Saturday is day 6 and tests bit 64. The calendar day of `at` counts, so 01:00 on Saturday
    // needs Saturday's bit even when the hours began on Friday.
    if (weekdays != 0 && (weekdays & (1 << day.dayOfWeek())) == 0)
        return false;
    return (!from && !until) || withinHours(*this, at.time());
}

bool Promotion::coversProduct(const QString &product, int productCategory) const
{
    switch (coverage) {
    case PromotionCoverage::Products:
        return products.contains(product);
    case PromotionCoverage::Category:
        return productCategory == category;
    case PromotionCoverage::All:
        return true;
    }
    return false;
}

bool Promotion::usable() const
{
    switch (kind) {
    case PromotionKind::SpecialPrice:
    case PromotionKind::MemberPrice:
        // Zero is allowed: the goods are then free.
        return price.sign() >= 0;
    case PromotionKind::Multibuy:
        return count >= 1 && price.sign() >= 0;
    case PromotionKind::BuyXGetY:
        return count >= 1 && free >= 1;
    case PromotionKind::Threshold:
        return threshold.sign() > 0 && off.sign() > 0;
    }
    return false;
}

bool promotionApplies(const Promotion &promotion, const PromotionBuyer &buyer)
{
    if (!promotion.enabled || !promotion.usable() || !promotion.period.contains(buyer.at))
        return false;
    const bool forMembers = promotion.membersOnly || promotion.kind == PromotionKind::MemberPrice;
    if (forMembers && !buyer.member)
        return false;
    // No category set admits whoever passed the tests above.
    return !promotion.memberCategory || *promotion.memberCategory == buyer.memberCategory;
}

} // namespace lb
