/*
 * Turns the first prt row into optional settings, where NULL stays distinct from a zero rate, and
 * can add that row when prt is empty.
 */
#include "store/shop_settings.h"
#include "store/prepared_query.h"
#include "store/store.h"

#include <QSqlRecord>

namespace lb {
namespace {

std::optional<QString> textOf(const PreparedQuery &q, const char *column)
{
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<Decimal> numberOf(const PreparedQuery &q, const char *column)
{
    const QVariant v = q.value(QLatin1String(column));
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    // A value that does not parse ends the reading with an error, so it never passes for an unset
    // rate or for 0.
    const Decimal d = Decimal::fromVariant(v, &ok);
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
    s.bt1 = textOf(q, "bt1");
    s.bt2 = textOf(q, "bt2");
    s.foot1 = textOf(q, "foot1");
    s.foot2 = textOf(q, "foot2");
    s.zk = numberOf(q, "zk");
    s.jf = numberOf(q, "jf");
    return s;
}

void ensureShopSettingsRow()
{
    // The SELECT yields a row only while prt is empty, so calling this again adds nothing.
    Store::run(QStringLiteral("INSERT INTO prt (bt1) SELECT NULL"
                              " WHERE NOT EXISTS (SELECT 1 FROM prt)"));
}

} // namespace lb
