/*
 * Builds the statement that reorders a result by one term, ties staying in the result's own order.
 * A plain wrapper is used when SQLite's query plans show that it only adds a final sort; otherwise
 * the inner order is pinned by a subquery.
 */
#include "ui/sort_statement.h"

#include "ui/result_aggregates.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace lb {
namespace {

const QString kSortStep = QStringLiteral("USE TEMP B-TREE FOR ORDER BY");

QString orderBy(const QString &term, bool descending)
{
    return QStringLiteral(" ORDER BY %1%2").arg(term, descending ? QStringLiteral(" DESC") : QString());
}

// The steps of the statement's plan; nullopt when it cannot be told.
std::optional<QStringList> planSteps(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return std::nullopt;
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return std::nullopt;
    QStringList steps;
    // Column 3 of EXPLAIN QUERY PLAN holds the step's description.
    while (query.next())
        steps << query.value(3).toString();
    return steps;
}

} // namespace

QString stablySorted(const QString &sql, const QString &term, bool descending)
{
    // The OFFSET keeps SQLite from merging the statement into the sort, which would drop
    // its ORDER BY.
    return QStringLiteral("SELECT * FROM (SELECT * FROM (%1) LIMIT -1 OFFSET 0)").arg(subquery(sql))
           + orderBy(term, descending);
}

QString sortedForBlocks(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &term,
                        const QVariantList &termValues, bool descending)
{
    const QString merged = QStringLiteral("SELECT * FROM (%1)").arg(subquery(sql)) + orderBy(term, descending);
    const std::optional<QStringList> own = planSteps(db, sql, values);
    // The term follows the statement in the text, so its positional values are bound last.
    std::optional<QStringList> sorted =
        planSteps(db, QStringLiteral("SELECT * FROM (%1) LIMIT -1 OFFSET 0").arg(merged), values + termValues);
    // removeAll() must run before the comparison, as it strips the sort step. Own "SCAN t" against
    // "SCAN t" plus one sort step passes; a plan that switched to an index has none to remove and
    // falls back.
    if (own && sorted && !own->contains(kSortStep) && sorted->removeAll(kSortStep) == 1 && *own == *sorted)
        return merged;
    return stablySorted(sql, term, descending);
}

} // namespace lb
