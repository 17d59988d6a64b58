/*
 * Keeps products in or out of a benefit through a flag column on the product row: 0 is excluded, 1
 * is included.
 */
#include "members/product_exclusions.h"

#include "store/store.h"
#include "ui/query_model.h"

namespace lb {
namespace {

// The flag's column name comes from this fixed pair only, never from input.
QString column(Benefit benefit)
{
    return benefit == Benefit::Points ? QStringLiteral("jf") : QStringLiteral("zk");
}

} // namespace

void loadExcludedProducts(QueryModel &list, Benefit benefit)
{
    // A NULL flag does not match "= 0", so such a product is not listed as excluded.
    list.load(QStringLiteral("SELECT id, spmc FROM spxx WHERE %1 = 0").arg(column(benefit)));
}

void excludeProduct(Benefit benefit, const QString &code)
{
    Store::run(QStringLiteral("UPDATE spxx SET %1 = 0 WHERE id = ?").arg(column(benefit)), {code});
}

void includeProduct(Benefit benefit, const QString &code)
{
    Store::run(QStringLiteral("UPDATE spxx SET %1 = 1 WHERE id = ?").arg(column(benefit)), {code});
}

void includeAllProducts(Benefit benefit)
{
    // IS NOT also matches NULL, which "<> 1" would miss; rows already at 1 are not rewritten.
    Store::run(QStringLiteral("UPDATE spxx SET %1 = 1 WHERE %1 IS NOT 1").arg(column(benefit)));
}

} // namespace lb
