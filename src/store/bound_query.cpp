/*
 * Prepares a statement, binds the values to its placeholders in list order and executes it,
 * returning false when preparing or executing fails.
 */
#include "store/bound_query.h"

namespace lb {

bool runBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace lb
