/*
 * Turns the one points rate of the shop settings into panel text and back.
 */
#include "members/points_rate.h"

#include "core/typed_figure.h"
#include "store/shop_settings.h"
#include "store/store.h"

namespace lb {

QString pointsRateText()
{
    const std::optional<Decimal> rate = readShopSettings().jf;
    // No stored rate gives an empty text, not "0".
    return rate ? rate->toPlainText() : QString();
}

QString savePointsRate(const QString &text)
{
    const std::optional<Decimal> rate = parseTypedFigure(text, Figure::Rate);
    if (!rate)
        return QStringLiteral("积分比例必须是数字！");
    Transaction transaction;
    // The UPDATE below has no WHERE and would store nothing in an empty table, so the row must
    // exist first.
    ensureShopSettingsRow();
    Store::run(QStringLiteral("UPDATE prt SET jf = ?"), {rate->toVariant()});
    transaction.commit();
    return {};
}

} // namespace lb
