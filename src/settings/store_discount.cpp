#include "settings/store_discount.h"

#include "core/typed_figure.h"

#include "store/shop_settings.h"
#include "store/store.h"

namespace lb {

std::optional<Decimal> parseStoreDiscount(const QString &text)
{
    return parseTypedFigure(text, Figure::Rate);
}

void saveStoreDiscount(const Decimal &rate)
{
    Transaction transaction;
    ensureShopSettingsRow();
    Store::run(QStringLiteral("UPDATE prt SET zk = ?"), {rate.toVariant()});
    transaction.commit();
}

} // namespace lb
