/*
 * Turns the typed store-wide discount into a rate and stores it in column zk of prt.
 */
#include "settings/store_discount.h"

#include "core/action_error.h"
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
    // Tested before the transaction starts: 0 and -0.5 are refused, 0.9 goes on.
    if (rate <= Decimal())
        throw ActionError(QStringLiteral("折扣必须大于0，例如 0.9 表示9折，修改未保存。"));
    Transaction transaction;
    // Without a row the UPDATE would store nothing and report no error.
    ensureShopSettingsRow();
    Store::run(QStringLiteral("UPDATE prt SET zk = ?"), {rate.toVariant()});
    transaction.commit();
}

} // namespace lb
