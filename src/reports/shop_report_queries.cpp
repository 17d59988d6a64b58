/*
 * Describes the three whole-shop reports as plain data: table, fields, row order, and conditions
 * with the values they bind. Each report function starts from withinBounds, which supplies the
 * till field, the order key and the time range, and then appends the filters that were filled in.
 * Conditions and values must grow together, because the placeholders are matched by position
 * alone.
 */
#include "reports/shop_report_queries.h"

#include "core/texts.h"

namespace lb {
namespace {

ShopField text(const char *name)
{
    return {QLatin1String(name), {}, false};
}

// The flag has the reader turn the server's numeric text into a Decimal; fields made by text() are
// passed on as they came.
ShopField number(const char *name, const char *expression = nullptr)
{
    return {QLatin1String(name), expression ? QLatin1String(expression) : QString(), true};
}

ShopReportQuery withinBounds(const char *table, const char *timeColumn, const char *rowKey, QList<ShopField> fields,
                             const TimeBounds &bounds)
{
    const QString time = QLatin1String(timeColumn);
    // With rowKey "xsid,line" the order becomes xsrq, till, origin, xsid, line. The split does not
    // trim, so rowKey is written without spaces.
    QStringList order{time, QStringLiteral("till"), QStringLiteral("origin")};
    order += QString::fromLatin1(rowKey).split(u',');
    return {QLatin1String(table),
            QList<ShopField>{{QStringLiteral("till"), {}, false}} + fields,
            order,
            {QStringLiteral("%1 >= ?").arg(time), QStringLiteral("%1 <= ?").arg(time)},
            {timeText(bounds.from), timeText(bounds.to)}};
}

// The condition needs one value for each ? in it, and brackets around an OR, since the conditions
// are later joined with AND.
void addCondition(ShopReportQuery &query, const QString &condition, const QVariantList &values)
{
    query.conditions << condition;
    query.values += values;
}

// qtzf and qtzfmx, as the till's reports give them, from the rows `from` names.
void addOtherPayments(ShopReportQuery &query, const char *from)
{
    const QString rows = QLatin1String(from);
    // Subqueries keep one row per sale or handover, where a join would repeat it for each payment.
    // Payments A 10.00 and B 5.50 give 15.50 and "A 10.00，B 5.50"; without payments both fields
    // are null.
    query.fields << ShopField{QStringLiteral("qtzf"), QStringLiteral("(SELECT sum(p.amount) FROM %1)").arg(rows), true}
                 << ShopField{QStringLiteral("qtzfmx"),
                              QStringLiteral("(SELECT string_agg(p.mc || ' ' || p.amount::text, '，' ORDER BY p.line)"
                                             " FROM %1)")
                                  .arg(rows),
                              false};
}

} // namespace

ShopReportQuery shopSalesJournalQuery(const TimeBounds &bounds, const QString &member, const QString &operatorName,
                                      bool otherPayments)
{
    // The field lr is calculated on the server: yfje 100, cbje 60 and yhje 5 give 35.
    ShopReportQuery query = withinBounds("posxsd", "xsrq", "id",
                                         {text("xsrq"), text("id"), number("yfje"), number("sfje"), number("yhje"),
                                          number("xj"), number("xyk"), text("czy"), number("cbje"), text("hy"), text("hymc"),
                                          number("czk"), number("lr", "yfje - cbje - yhje")},
                                         bounds);
    if (otherPayments)
        addOtherPayments(query, "sale_payment p WHERE p.till = posxsd.till AND p.origin = posxsd.origin"
                                " AND p.xsid = posxsd.id");
    const QString memberText = member.trimmed();
    const QString operatorText = operatorName.trimmed();
    // A blank filter adds no condition. The member text is bound twice because it may match either
    // of two columns, and it must match exactly.
    if (!memberText.isEmpty())
        addCondition(query, QStringLiteral("(hy = ? OR hymc = ?)"), {memberText, memberText});
    if (!operatorText.isEmpty())
        addCondition(query, QStringLiteral("czy = ?"), {operatorText});
    return query;
}

ShopReportQuery shopProductSalesQuery(const TimeBounds &bounds, const QString &operatorName, const QString &productCode,
                                      std::optional<int> category)
{
    ShopReportQuery query =
        withinBounds("lsxssp", "xsrq", "xsid,line",
                     {text("xsid"), text("spid"), text("xsrq"), number("dj"), number("dzl"), number("zje"), number("sl"),
                      number("zhje"), text("spmc"), number("lbid"), text("czy")},
                     bounds);
    const QString code = productCode.trimmed();
    const QString operatorText = operatorName.trimmed();
    if (!code.isEmpty())
        addCondition(query, QStringLiteral("spid = ?"), {code});
    if (!operatorText.isEmpty())
        addCondition(query, QStringLiteral("czy = ?"), {operatorText});
    // The test is whether a category was given, not its value, so category 0 still filters.
    if (category)
        addCondition(query, QStringLiteral("lbid = ?"), {*category});
    return query;
}

ShopReportQuery shopShiftReportQuery(const TimeBounds &bounds, bool otherPayments)
{
    // The range applies to jbdate alone: a row whose kbdate lies before the range is still listed
    // if its jbdate falls inside.
    ShopReportQuery query =
        withinBounds("jbbb", "jbdate", "entry,line",
                     {text("czy"), text("kbdate"), text("jbdate"), number("jybs"), number("jyje"), number("jyxj"),
                      number("jyylk"), number("xsspsl"), number("xsspje"), number("thspsl"), number("thspje"),
                      number("hycz"), number("hyss"), number("hyzs")},
                     bounds);
    // A handover's rows of the other methods came in its own entry.
    if (otherPayments)
        addOtherPayments(query, "handover_payment p WHERE p.till = jbbb.till AND p.origin = jbbb.origin"
                                " AND p.entry = jbbb.entry");
    return query;
}

} // namespace lb
