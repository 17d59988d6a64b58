// The exact decimal parser takes amounts typed at the till and numbers read back from
// the store: any text must give a number or nothing, and every number must survive the
// arithmetic and the texts the shop's figures go through without undefined behaviour.
#include "core/decimal.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using lb::Decimal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Decimal> parsed = Decimal::parse(text);
    if (!parsed)
        return 0;
    const Decimal d = *parsed;
    const Decimal rate = Decimal::fraction(9, 10);
    const Decimal results[] =
        {d + d,          d - rate,      d * rate,           d * d, rate / (d.isZero() ? Decimal(1) : d), lb::RoundUpCents(d),
         d.roundedTo(2), d.truncated(), d.roundedHalfEven()};
    const Decimal shopRange(1000000000000000LL); // 15 digits: every figure a shop writes
    for (const Decimal &r : results) {
        // The plain text of a value in the shop's range reads back as a number.
        if (r < shopRange && r > -shopRange && !Decimal::parse(r.toPlainText()))
            std::abort();
        (void)r.toFixed(2);
        (void)r.toVariant();
    }
    return 0;
}
