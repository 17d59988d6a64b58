#include "store/exact_sql.h"

namespace lb {

QString exactSum(const QString &expression)
{
    return QStringLiteral("SUM(CAST(ROUND((%1) * %2) AS INTEGER))").arg(expression).arg(kMillionths);
}

Decimal fromMillionths(const QVariant &sum)
{
    return sum.isNull() ? Decimal() : Decimal::fraction(sum.toLongLong(), kMillionths);
}

qint64 toMillionths(const Decimal &value)
{
    const QVariant whole = (value * Decimal(kMillionths)).roundedTo(0).toVariant();
    return whole.toLongLong();
}

} // namespace lb
