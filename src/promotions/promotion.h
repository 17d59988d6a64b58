#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>
#include <optional>

namespace lb {

enum class PromotionKind {
    SpecialPrice, // "特价": a fixed price per unit
    Multibuy,     // "N件M元": N units for a price, as often as it fits
    BuyXGetY,     // "买X送Y": of every X+Y units the Y cheapest are free
    Threshold,    // "满减": B off once the covered units' shelf prices reach A (once, or per A)
    MemberPrice,  // "会员价": a price per unit for members, or for one member category
};

// When a promotion runs: every second of the days firstDay..lastDay, narrowed to the hours
// from..until (until not included; from after until runs over midnight) and to weekdays.
struct PromotionPeriod {
    QDate firstDay;
    QDate lastDay;
    std::optional<QTime> from;
    std::optional<QTime> until;
    int weekdays = 0; // bit (1 << dayOfWeek), Monday 1 .. Sunday 7; 0 is every day

    bool contains(const QDateTime &at) const;
};

enum class PromotionCoverage { Products, Category, All };

struct Promotion {
    int id = 0; // orders the promotions where a choice between equals is made
    QString name;
    PromotionKind kind = PromotionKind::SpecialPrice;
    PromotionPeriod period;
    PromotionCoverage coverage = PromotionCoverage::Products;
    QSet<QString> products;                // product ids, with Products
    int category = 0;                      // lbid, with Category
    bool membersOnly = false;              // only with a member attached (member price always)
    std::optional<QString> memberCategory; // only members of this category (hyjbxx jbid)
    bool enabled = true;

    Decimal price;             // special and member price per unit; the multibuy's M for N units
    int count = 0;             // the multibuy's N; the X of buy X get Y
    int free = 0;              // the Y of buy X get Y
    Decimal threshold;         // A
    Decimal off;               // B
    bool perThreshold = false; // B off for every whole A, not once

    bool coversProduct(const QString &product, int productCategory) const;
    // Figures the kind can work with: at least one unit to count, a threshold above zero.
    bool usable() const;
    // Only the per-unit prices take weighed goods; the kinds that count units or add up a
    // spend take whole pieces.
    bool perUnit() const { return kind == PromotionKind::SpecialPrice || kind == PromotionKind::MemberPrice; }
};

// Who buys and when: the promotions that apply are read from these.
struct PromotionBuyer {
    QDateTime at;
    bool member = false;
    QString memberCategory;
};

bool promotionApplies(const Promotion &promotion, const PromotionBuyer &buyer);

} // namespace lb
