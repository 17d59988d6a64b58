/*
 * Decides whether a promotion may be saved and which others it overlaps, and makes its copied or
 * ended form. The save check stops at the first refusal, testing the kind's own figures last. The
 * functions work on the values passed in and store nothing, so a caller has to save a copied or
 * ended promotion itself.
 */
#include "promotions/promotion_rules.h"

namespace lb {

namespace {

// At most two decimals leave no fraction after scaling: 12.34 gives 1234 and passes, 12.345 gives
// 1234.5 and fails.
bool inCents(const Decimal &value)
{
    const Decimal cents = value * Decimal(100);
    return cents.truncated() == cents;
}

QString figureRefusal(const Promotion &p)
{
    switch (p.kind) {
    case PromotionKind::SpecialPrice:
    case PromotionKind::MemberPrice:
        return p.price.sign() >= 0 && inCents(p.price) ? QString() : QStringLiteral("请输入有效的促销价，最多两位小数！");
    case PromotionKind::Multibuy:
        if (p.count < 1)
            return QStringLiteral("件数至少为1！");
        return p.price.sign() > 0 && inCents(p.price) ? QString() : QStringLiteral("请输入有效的组合价，最多两位小数！");
    case PromotionKind::BuyXGetY:
        return p.count >= 1 && p.free >= 1 ? QString() : QStringLiteral("买的件数和送的件数都至少为1！");
    case PromotionKind::Threshold:
        if (p.threshold.sign() <= 0 || !inCents(p.threshold))
            return QStringLiteral("请输入有效的满减门槛，最多两位小数！");
        // The reduction may equal the threshold but not exceed it: 50 off 50 passes, 51 off 50 is
        // refused.
        return p.off.sign() > 0 && p.off <= p.threshold && inCents(p.off) ? QString()
                                                                          : QStringLiteral("减免金额须大于0且不超过门槛！");
    }
    return {};
}

bool daysMeet(const PromotionPeriod &a, const PromotionPeriod &b)
{
    if (a.firstDay > b.lastDay || b.firstDay > a.lastDay)
        return false;
    // weekdays is a bit set where 0 means no weekday limit, so 0 meets any set; otherwise one
    // shared bit is enough.
    return a.weekdays == 0 || b.weekdays == 0 || (a.weekdays & b.weekdays) != 0;
}

bool coveragesMeet(const Promotion &a, const Promotion &b)
{
    if (a.coverage == PromotionCoverage::All || b.coverage == PromotionCoverage::All)
        return true;
    if (a.coverage != b.coverage)
        return false;
    if (a.coverage == PromotionCoverage::Category)
        return a.category == b.category;
    return a.products.intersects(b.products);
}

} // namespace

QString promotionRefusal(const Promotion &p)
{
    if (p.name.trimmed().isEmpty())
        return QStringLiteral("请输入促销名称！");
    if (!p.period.firstDay.isValid() || !p.period.lastDay.isValid() || p.period.lastDay < p.period.firstDay)
        return QStringLiteral("结束日期不能早于开始日期！");
    if (p.period.from.has_value() != p.period.until.has_value())
        return QStringLiteral("请同时输入开始和结束时间！");
    // Both times are set or both absent by now, so testing from also covers reading until. Only
    // equality is refused: 22:00 until 02:00 passes.
    if (p.period.from && *p.period.from == *p.period.until)
        return QStringLiteral("开始和结束时间不能相同！");
    if (p.coverage == PromotionCoverage::Products && p.products.isEmpty())
        return QStringLiteral("请至少输入一个商品编号！");
    return figureRefusal(p);
}

QStringList overlappingPromotions(const QList<Promotion> &promotions, const Promotion &promotion)
{
    QStringList names;
    // The id test keeps an edited promotion from overlapping its own stored self.
    for (const Promotion &other : promotions)
        if (other.id != promotion.id && other.enabled && daysMeet(other.period, promotion.period)
            && coveragesMeet(other, promotion))
            names << other.name;
    return names;
}

Promotion copiedPromotion(const Promotion &promotion)
{
    Promotion copy = promotion;
    copy.id = 0;
    copy.name += QStringLiteral("（复制）");
    return copy;
}

Promotion endedPromotion(const Promotion &promotion, const QDate &today)
{
    Promotion ended = promotion;
    ended.enabled = false;
    // For a run from the 10th to the 20th, ending it on the 15th gives the 15th and on the 25th
    // leaves the 20th. On the 5th it gives the 10th, because promotionRefusal rejects a last day
    // before the first.
    ended.period.lastDay = std::min(ended.period.lastDay, std::max(today, ended.period.firstDay));
    return ended;
}

QString promotionKindName(PromotionKind kind)
{
    switch (kind) {
    case PromotionKind::SpecialPrice:
        return QStringLiteral("特价");
    case PromotionKind::Multibuy:
        return QStringLiteral("N件M元");
    case PromotionKind::BuyXGetY:
        return QStringLiteral("买X送Y");
    case PromotionKind::Threshold:
        return QStringLiteral("满减");
    case PromotionKind::MemberPrice:
        return QStringLiteral("会员价");
    }
    return {};
}

} // namespace lb
