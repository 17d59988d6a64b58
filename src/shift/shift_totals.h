#pragma once

#include "core/decimal.h"

#include <QString>
#include <optional>

namespace lb {

struct GoodsTotals {
    Decimal quantity; // sum of lsxssp.sl
    Decimal amount;   // sum of lsxssp.zhje
};

struct TopUpTotals {
    Decimal credited; // sum of czxf.je
    Decimal received; // sum of czxf.ss
    Decimal bonus;    // sum of czxf.zs
};

// One operator's shift: the sales since the last handover and everything counted from
// the first of them. Sums are exact; the handover record and receipt round them.
struct ShiftTotals {
    QString operatorName;
    QString shiftStart;   // xsrq of the shift's first sale, as stored
    QString handoverTime; // jbdate
    qint64 saleCount = 0;
    Decimal received;     // posxsd.sfje
    Decimal cash;         // posxsd.xj
    Decimal card;         // posxsd.xyk
    Decimal storedValue;  // posxsd.czk: printed, not stored
    std::optional<GoodsTotals> sold;     // lines with sl >= 0, when there are any
    std::optional<GoodsTotals> returned; // lines with sl < 0, when there are any
    std::optional<TopUpTotals> topUps;   // czxf rows, when there are any
};

// Whole yuan and whole quantities of the handover: halves go to the even neighbour.
inline Decimal wholeFigure(const Decimal &value) { return value.roundedHalfEven(); }

// Totals the operator's shift closing at handoverTime; nullopt when there is no sale
// since the operator's last handover. Throws ActionError on a database error.
std::optional<ShiftTotals> totalShift(const QString &operatorName, const QString &handoverTime);

// Stores the handover record in jbbb. Throws ActionError on a database error.
void storeHandover(const ShiftTotals &totals);

} // namespace lb
