/*
 * Builds the SQL that adds stored decimals as whole millionths, and converts between Decimal and
 * those integers on the way in and out.
 */
#include "store/exact_sql.h"

#include "core/action_error.h"

namespace lb {

QString exactMillionths(const QString &expression)
{
    // CAST would saturate a value at the 64-bit limit and give a plausible wrong total.
    const QString scaled = QStringLiteral("ROUND((%1) * %2)").arg(expression).arg(kMillionths);
    // As a double the literal is 2^63, so the strict "<" lets through only what CAST can hold. 1.5
    // comes out as the integer 1500000.
    return QStringLiteral("CASE WHEN ABS(%1) < 9223372036854775807.0 THEN CAST(%1 AS INTEGER) ELSE %1 END").arg(scaled);
}

QString exactSum(const QString &expression)
{
    return QStringLiteral("SUM(%1)").arg(exactMillionths(expression));
}

Decimal fromMillionths(const QVariant &sum)
{
    if (sum.isNull())
        return Decimal();
    if (sum.typeId() != QMetaType::LongLong && sum.typeId() != QMetaType::Int)
        throw ActionError(sumOutOfRangeText());
    // 1500000 over 1000000 reads back as 1.5.
    return Decimal::fraction(sum.toLongLong(), kMillionths);
}

QString sumOutOfRangeText()
{
    return QStringLiteral("合计超出范围，本次操作没有完成：记录中有大得不合常理的金额或数量，请检查并改正这些记录。");
}

qint64 toMillionths(const Decimal &value)
{
    const QVariant whole = (value * Decimal(kMillionths)).roundedTo(0).toVariant();
    return whole.toLongLong();
}

} // namespace lb
