/*
 * Tells a store without a shop_join row, nullopt, from one whose last_change is zero.
 */
#include "store/shop_join.h"

#include "store/store.h"

namespace lb {

std::optional<qint64> joinedShopChange()
{
    const QVariant change = Store::scalar(QStringLiteral("SELECT last_change FROM shop_join"));
    if (!change.isValid())
        return std::nullopt;
    return change.toLongLong();
}

} // namespace lb
