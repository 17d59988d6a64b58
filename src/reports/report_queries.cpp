/*
 * Turns the filters of the report tabs into SQL text and the values for its placeholders, kept in
 * step as conditions are added. A row builder starts from the time range, appends the filters that
 * are set and ends with the order by time. The public journal and product functions then attach a
 * footer reader that can rebuild the same rows over a shorter range, unless a member or a product
 * code is given. Nothing is run against the database here.
 */
#include "reports/report_queries.h"

#include "core/action_error.h"
#include "core/texts.h"
#include "reports/report_footers.h"

namespace lb {
namespace {

// Every report lists its rows by time: the time index gives that order for free.
ReportQuery withinBounds(const QString &select, const QString &timeColumn, const TimeBounds &bounds)
{
    // The text ends inside a WHERE clause, so further conditions can follow with AND. The two
    // times take the first two placeholders.
    return {select + QStringLiteral(" WHERE %1 >= ? AND %1 <= ?").arg(timeColumn),
            {timeText(bounds.from), timeText(bounds.to)},
            {}};
}

// Text and values are appended together because binding goes by position. It has to be called
// before ORDER BY is added, as a condition after that would not be valid SQL.
void addCondition(ReportQuery &query, const QString &condition, const QVariantList &values)
{
    query.sql += QStringLiteral(" AND ") + condition;
    query.values += values;
}

ReportQuery salesJournalRows(const TimeBounds &bounds, const QString &member, const QString &operatorName,
                             bool otherPayments)
{
    // Subqueries rather than a join keep one row per sale, however many payments it has. A sale
    // without such payments gets NULL in both fields. Payments "A" of 5 and "B" of 3 give qtzf 8
    // and a qtzfmx such as "A 5，B 3".
    const QString others =
        otherPayments ? QStringLiteral(", (SELECT sum(amount) FROM sale_payment p WHERE p.xsid = posxsd.id) AS qtzf,"
                                       " (SELECT group_concat(mc || ' ' || amount, '，') FROM sale_payment p"
                                       " WHERE p.xsid = posxsd.id) AS qtzfmx")
                      : QString();
    // The profit takes both cost and discount off the amount due: 100 due, 60 cost and 5 discount
    // give an lr of 35.
    ReportQuery query = withinBounds(QStringLiteral("SELECT xsrq, id, yfje, sfje, yhje, xj, xyk, czy, cbje, hy, hymc, czk,"
                                                    " yfje - cbje - yhje AS lr%1 FROM posxsd")
                                         .arg(others),
                                     QStringLiteral("xsrq"), bounds);
    const QString memberText = member.trimmed();
    const QString operatorText = operatorName.trimmed();
    // The parentheses are needed since AND binds tighter than OR: without them a matching name
    // would bring in sales from outside the time range. The one text is bound twice, once per
    // placeholder.
    if (!memberText.isEmpty())
        addCondition(query, QStringLiteral("(hy = ? OR hymc = ?)"), {memberText, memberText});
    // One member's sales are far fewer than one operator's: the member drives the index
    // ("+" keeps the operator's index out of the planner's choice).
    if (!operatorText.isEmpty())
        addCondition(query, memberText.isEmpty() ? QStringLiteral("czy = ?") : QStringLiteral("+czy = ?"), {operatorText});
    query.sql += QStringLiteral(" ORDER BY xsrq");
    return query;
}

ReportQuery productSalesRows(const TimeBounds &bounds, const QString &operatorName, const QString &productCode,
                             std::optional<int> category)
{
    ReportQuery query =
        withinBounds(QStringLiteral("SELECT xsid, spid, xsrq, dj, dzl, zje, sl, zhje, spmc, lbid, czy FROM lsxssp"),
                     QStringLiteral("xsrq"), bounds);
    const QString code = productCode.trimmed();
    const QString operatorText = operatorName.trimmed();
    // One product's lines are far fewer than an operator's or a category's: the code,
    // when given, drives the index ("+" keeps the other indexes out of the choice).
    const QString other = code.isEmpty() ? QString() : QStringLiteral("+");
    if (!code.isEmpty())
        addCondition(query, QStringLiteral("spid = ?"), {code});
    if (!operatorText.isEmpty())
        addCondition(query, other + QStringLiteral("czy = ?"), {operatorText});
    // This tests whether a category is present, not its value, so category 0 still filters.
    if (category)
        addCondition(query, other + QStringLiteral("lbid = ?"), {*category});
    query.sql += QStringLiteral(" ORDER BY xsrq");
    return query;
}

} // namespace

ReportQuery salesJournalQuery(const TimeBounds &bounds, const QString &member, const QString &operatorName,
                              bool otherPayments)
{
    ReportQuery query = salesJournalRows(bounds, member, operatorName, otherPayments);
    // Footers stay empty here and are computed over the statement itself. The test trims as
    // salesJournalRows does, so a text of blanks counts as no member in both places.
    if (!member.trimmed().isEmpty())
        return query;
    const QString operatorText = operatorName.trimmed();
    // The summary must stand for the same rows as the statement, so an operator switches both the
    // table and the condition on it.
    const SummaryFilter summary =
        operatorText.isEmpty()
            ? SummaryFilter{QStringLiteral("sale_days"), {}, {}}
            : SummaryFilter{QStringLiteral("sale_days_operator"), {QStringLiteral("czy = ?")}, {operatorText}};
    // The filters are captured by value because the reader outlives this call; a range starting at
    // noon has it ask for that first afternoon with the same filters.
    query.footers = summaryFooters(
        bounds,
        [member, operatorName, otherPayments](const TimeBounds &part) {
            return salesJournalRows(part, member, operatorName, otherPayments);
        },
        summary);
    return query;
}

std::optional<int> categoryFilter(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("所有商品"))
        return std::nullopt;
    // Besides words, toInt refuses "1.5" and numbers too large for an int, so those throw as well;
    // " 12 " gives 12 and "-3" is accepted.
    bool ok = false;
    const int category = trimmed.toInt(&ok);
    if (!ok)
        throw ActionError(QStringLiteral("类别必须是整数！"));
    return category;
}

ReportQuery productSalesQuery(const TimeBounds &bounds, const QString &operatorName, const QString &productCode,
                              std::optional<int> category)
{
    ReportQuery query = productSalesRows(bounds, operatorName, productCode, category);
    if (!productCode.trimmed().isEmpty())
        return query;
    // The table's name grows with the filters: none gives line_days, both give
    // line_days_operator_category. The operator must come before the category in the name, and the
    // values must follow the order of the conditions.
    SummaryFilter summary{QStringLiteral("line_days"), {}, {}};
    const QString operatorText = operatorName.trimmed();
    if (!operatorText.isEmpty()) {
        summary.table += QStringLiteral("_operator");
        summary.conditions << QStringLiteral("czy = ?");
        summary.values << operatorText;
    }
    if (category) {
        summary.table += QStringLiteral("_category");
        summary.conditions << QStringLiteral("lbid = ?");
        summary.values << *category;
    }
    query.footers = summaryFooters(
        bounds,
        [operatorName, productCode, category](const TimeBounds &part) {
            return productSalesRows(part, operatorName, productCode, category);
        },
        summary);
    return query;
}

ReportQuery shiftReportQuery(const TimeBounds &bounds, bool otherPayments)
{
    // A handover's payments are matched by operator and handover time together, as either alone
    // may fit several handovers.
    const QString others = otherPayments
                               ? QStringLiteral(", (SELECT sum(amount) FROM handover_payment h WHERE h.czy = jbbb.czy"
                                                " AND h.jbdate = jbbb.jbdate) AS qtzf, (SELECT group_concat(mc || ' ' ||"
                                                " amount, '，') FROM handover_payment h WHERE h.czy = jbbb.czy"
                                                " AND h.jbdate = jbbb.jbdate) AS qtzfmx")
                               : QString();
    // The handover time decides, not the start of the shift: one opened at 22:00 and handed over
    // at 06:00 belongs to the second day. Footers are left empty, so they are computed over this
    // statement.
    ReportQuery query = withinBounds(QStringLiteral("SELECT *%1 FROM jbbb").arg(others), QStringLiteral("jbdate"), bounds);
    query.sql += QStringLiteral(" ORDER BY jbdate");
    return query;
}

} // namespace lb
