#pragma once

#include "core/decimal.h"
#include "store/payment_methods.h"

#include <QString>
#include <optional>

namespace lb {

struct GoodsTotals {
    Decimal quantity; // sum of lsxssp.sl
    Decimal amount;   // sum of lsxssp.zhje
    qint64 lines = 0;
};

struct TopUpTotals {
    Decimal credited; // sum of czxf.je
    Decimal received; // sum of czxf.ss
    Decimal bonus;    // sum of czxf.zs
    qint64 count = 0;
};

// One operator's shift: the sales since the last handover and everything counted from
// the first of them. Sums are exact; the handover record and receipt round them.
struct ShiftTotals {
    QString operatorName;
    QString shiftStart;   // xsrq of the shift's first sale, as stored
    QString handoverTime; // jbdate
    qint64 saleCount = 0;
    Decimal received;                    // posxsd.sfje
    Decimal cash;                        // posxsd.xj
    Decimal card;                        // posxsd.xyk
    Decimal storedValue;                 // posxsd.czk: printed, not stored
    std::optional<GoodsTotals> sold;     // lines with sl >= 0, when there are any
    std::optional<GoodsTotals> returned; // lines with sl < 0, when there are any
    std::optional<TopUpTotals> topUps;   // czxf rows, when there are any
    // What the shop's other methods took in the shift (sale_payment), each method used
    // once, in the order first used; none when only cash, card and stored value were.
    QList<std::pair<PaymentMethod, Decimal>> others = {};
};

} // namespace lb
