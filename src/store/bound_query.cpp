/*
 * Runs statements with bound values in two layers: runBound reports failure by its result and
 * leaves the error on the caller's query, while runOn turns that error into an exception.
 */
#include "store/bound_query.h"

#include "core/action_error.h"
#include "store/store.h"

namespace lb {

bool runBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // Comes first because Qt wants this mode set before the query is prepared.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

QSqlQuery runOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!runBound(query, sql, values))
        throw ActionError(Store::failureText(query.lastError()));
    return query;
}

} // namespace lb
