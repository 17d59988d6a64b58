/*
 * Reads the settings in the first row of prt, whole or only the two rates, and makes sure that
 * such a row exists. Both reads pass each column through textOf or numberOf, which keep NULL apart
 * from an empty text or a zero. Without a row they return every field unset instead of failing.
 */
#include "store/shop_settings.h"
#include "store/prepared_query.h"
#include "store/store.h"

#include <QSqlRecord>

namespace lb {
namespace {

// The columns as readShopSettings selects them: read by place.
enum Column { kBt1, kBt2, kFoot1, kFoot2, kZk, kJf };

std::optional<QString> textOf(const PreparedQuery &q, int column)
{
    const QVariant v = q.value(column);
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<Decimal> numberOf(const PreparedQuery &q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const Decimal d = Decimal::fromVariant(v, &ok);
    // A value that is no number stops the read instead of passing for "not set".
    if (!ok)
        throw ActionError(QStringLiteral("“%1”不是有效的数值").arg(v.toString()));
    return d;
}

} // namespace

ShopSettings readShopSettings()
{
    PreparedQuery q = PreparedQuery::run(QStringLiteral("SELECT bt1, bt2, foot1, foot2, zk, jf FROM prt LIMIT 1"));
    ShopSettings s;
    if (!q.next())
        return s;
    s.bt1 = textOf(q, kBt1);
    s.bt2 = textOf(q, kBt2);
    s.foot1 = textOf(q, kFoot1);
    s.foot2 = textOf(q, kFoot2);
    s.zk = numberOf(q, kZk);
    s.jf = numberOf(q, kJf);
    return s;
}

ShopRates readShopRates()
{
    PreparedQuery q = PreparedQuery::run(QStringLiteral("SELECT zk, jf FROM prt LIMIT 1"));
    if (!q.next())
        return {};
    // Places 0 and 1 of this shorter select; kZk and kJf count the six columns of
    // readShopSettings.
    return {numberOf(q, 0), numberOf(q, 1)};
}

void ensureShopSettingsRow()
{
    Store::run(QStringLiteral("INSERT INTO prt (bt1) SELECT NULL"
                              " WHERE NOT EXISTS (SELECT 1 FROM prt)"));
}

} // namespace lb
