/*
 * Builds the SELECT statements of the stock lists together with their bound values. Each query
 * function starts with empty lists of conditions and values, lets the helpers append to both, and
 * joins the conditions behind its own SELECT. Placeholders are bound by position, so a helper must
 * append its values in the order of its question marks. A blank search or an unrestricted category
 * appends nothing.
 */
#include "stock/stock_queries.h"

#include "core/texts.h"
#include "reports/report_queries.h"

#include <QStringList>

namespace lb {
namespace {

// A substring match: the user's "%" and "_" are searched for, not wildcards.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash must be doubled first, or the ones added for "%" and "_" would be doubled too.
    // "a%b" becomes "a\%b", and the result is "%a\%b%".
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// Conditions joined by AND after the statement's own text.
QString withConditions(const QString &select, const QStringList &conditions)
{
    return conditions.isEmpty() ? select : select + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

void addSearch(const QString &search, const char *codeColumn, QStringList &conditions, QVariantList &values)
{
    const QString trimmed = search.trimmed();
    if (trimmed.isEmpty())
        return;
    // The parentheses keep the OR together once other conditions are joined by AND. The column
    // name is inserted as text because a placeholder can stand for a value but not a column, so it
    // must come from code, not from the user.
    conditions << QStringLiteral("(%1 LIKE ? ESCAPE '\\' OR spmc LIKE ? ESCAPE '\\')").arg(QLatin1String(codeColumn));
    values << containsPattern(trimmed) << containsPattern(trimmed);
}

void addCategory(const QString &category, QStringList &conditions, QVariantList &values)
{
    if (const std::optional<int> lbid = categoryFilter(category)) {
        conditions << QStringLiteral("lbid = ?");
        values << *lbid;
    }
}

// Days are "YYYY-MM-DD"; comparing below the next day keeps the last day whole even
// for a value that carries a time.
void addDays(const QDate &from, const QDate &to, QStringList &conditions, QVariantList &values)
{
    conditions << QStringLiteral("jhrq >= ?") << QStringLiteral("jhrq < ?");
    // For a last day of 2024-05-31 the bound is below "2024-06-01", which still takes in
    // "2024-05-31 18:00".
    values << dayText(from) << dayText(to.addDays(1));
}

} // namespace

ListQuery stockListQuery(const QString &search, const QString &category)
{
    QStringList conditions;
    QVariantList values;
    addSearch(search, "id", conditions, values);
    addCategory(category, conditions, values);
    // kcje and cbje are computed from the current row at query time, so they follow each change of
    // stock, price or cost.
    return {withConditions(QStringLiteral("SELECT id, spmc, sj, ggxh, dw, lbid, kc, cbj, sj * kc AS kcje, cbj * kc AS cbje"
                                          " FROM spxx"),
                           conditions),
            values};
}

ListQuery documentQuery(const QDate &from, const QDate &to)
{
    QStringList conditions;
    QVariantList values;
    addDays(from, to, conditions, values);
    return {withConditions(QStringLiteral("SELECT * FROM jhd"), conditions), values};
}

ListQuery movementQuery(const QString &search, const QString &category, const QDate &from, const QDate &to)
{
    QStringList conditions;
    QVariantList values;
    // Days come first here, so their two values lead the list; reordering these calls is harmless
    // as long as each helper fills both lists.
    addDays(from, to, conditions, values);
    addSearch(search, "spid", conditions, values);
    addCategory(category, conditions, values);
    return {withConditions(QStringLiteral("SELECT * FROM jhsp"), conditions), values};
}

ListQuery documentLinesQuery(const QVariant &documentId)
{
    return {QStringLiteral("SELECT * FROM jhsp WHERE jhid = ?"), {documentId}};
}

} // namespace lb
