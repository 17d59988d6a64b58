#include "store/summaries.h"

#include "store/exact_sql.h"

#include <algorithm>

namespace lb {
namespace {

const QString kDay = QStringLiteral("substr(%1, 1, 10)");
const QString kMonth = QStringLiteral("substr(%1, 1, 7)");
// A time within the day of its first ten characters, as every time the program writes is.
const QString kWithinItsDay =
    QStringLiteral("%1 >= substr(%1, 1, 10) || ' 00:00:00' AND %1 <= substr(%1, 1, 10) || ' 23:59:59'");

// The two lists run in parallel: the expression at a position fills the column named at the same
// position.
struct Measures {
    QStringList names;
    QStringList values;
};

// What the sales journal footers add, and the payment mix of the charts.
const Measures kSaleMeasures{{"yfje", "sfje", "yhje", "xj", "xyk", "czk", "cbje", "lr"},
                             {"yfje", "sfje", "yhje", "xj", "xyk", "czk", "cbje", "yfje - cbje - yhje"}};
// lr is worked out from the row's own amounts: yfje 100, cbje 60 and yhje 5 give 35.
const Measures kHourMeasures{{"yfje", "sfje", "lr"}, {"yfje", "sfje", "yfje - cbje - yhje"}};
// What the product sales footers add, and the cost for the charts' gross profit.
const Measures kLineMeasures{{"sl", "zhje", "cbje"}, {"sl", "zhje", "sl * cbj"}};

Summary sales(const char *table, QStringList keys, QStringList keyValues, const Measures &measures = kSaleMeasures)
{
    keys.prepend(QStringLiteral("rq"));
    keyValues.prepend(kDay.arg(QStringLiteral("xsrq")));
    return {QLatin1String(table), QString(),       keys,  keyValues, kWithinItsDay.arg(QStringLiteral("xsrq")),
            measures.names,       measures.values, false, {}};
}

// What a line can add at most to a ranking by amount or by gross profit (its amount, or
// its amount less its cost), so that the sum over a month's lines bounds either sum over
// any part of them. Taken in millionths as every measure is, each of amount and cost
// rounds on its own: two millionths more cover what their difference may lose.
QString rankBound()
{
    // "+ 0" takes a text amount as the number the sums take it for.
    const QString amount = QStringLiteral("COALESCE(zhje + 0, 0)");
    return QStringLiteral("MAX(%1, %1 - COALESCE(sl * cbj, 0), 0) + 0.000002").arg(amount);
}

Summary productMonthsSummary()
{
    const QString spid = QStringLiteral("spid");
    return {QStringLiteral("line_months_product"),
            QStringLiteral("lsxssp"),
            {QStringLiteral("yf"), spid},
            {kMonth.arg(QStringLiteral("xsrq")), spid},
            kWithinItsDay.arg(QStringLiteral("xsrq")),
            kLineMeasures.names + QStringList{QStringLiteral("rank_bound")},
            kLineMeasures.values + QStringList{rankBound()},
            true,
            {QStringLiteral("CREATE INDEX IF NOT EXISTS line_months_product_rank ON line_months_product (yf, rank_bound)"
                            " WHERE rank_bound >= %1")
                 .arg(kRankIndexedFrom)}};
}

Summary fromSource(Summary summary, const char *source)
{
    summary.source = QLatin1String(source);
    return summary;
}

// A document table whose rows carry their day as a "YYYY-MM-DD" text.
Summary perDay(const char *table, const char *source, const char *dayColumn, const Measures &measures)
{
    const QString day = QLatin1String(dayColumn);
    return {QLatin1String(table),
            QLatin1String(source),
            {QStringLiteral("rq")},
            {day},
            day + QStringLiteral(" IS NOT NULL"),
            measures.names,
            measures.values,
            false,
            {}};
}

QList<Summary> makeSummaries()
{
    const QString czy = QStringLiteral("czy");
    const QString lbid = QStringLiteral("lbid");
    return {
        fromSource(sales("sale_days", {}, {}), "posxsd"),
        fromSource(sales("sale_days_operator", {czy}, {czy}), "posxsd"),
        fromSource(sales("sale_hours", {QStringLiteral("xs")}, {QStringLiteral("substr(xsrq, 12, 2)")}, kHourMeasures),
                   "posxsd"),
        fromSource(sales("line_days", {}, {}, kLineMeasures), "lsxssp"),
        fromSource(sales("line_days_operator", {czy}, {czy}, kLineMeasures), "lsxssp"),
        fromSource(sales("line_days_category", {lbid}, {lbid}, kLineMeasures), "lsxssp"),
        fromSource(sales("line_days_operator_category", {czy, lbid}, {czy, lbid}, kLineMeasures), "lsxssp"),
        fromSource(sales("line_days_product", {QStringLiteral("spid")}, {QStringLiteral("spid")}, kLineMeasures), "lsxssp"),
        productMonthsSummary(),
        perDay("stock_days", "jhd", "jhrq", {{"yfje", "sfje", "yhje"}, {"yfje", "sfje", "yhje"}}),
        perDay("top_up_days", "czxf", "rq", {{"je", "ss", "zs"}, {"je", "ss", "zs"}}),
    };
}

// The source's rows that meet `holds` and `rowCondition`, grouped by the key values: the
// key values, the count, the exact sums in millionths of the measure values.
QString summaryGrouping(const QString &source, const QString &holds, const QStringList &keyValues,
                        const QStringList &measureValues, const QString &rowCondition)
{
    QStringList values = keyValues;
    values << QStringLiteral("COUNT(*)");
    // Each value is turned into millionths before it is summed, and COALESCE gives 0 for a group
    // whose values are all NULL, as the measure columns accept no NULL.
    for (const QString &value : measureValues)
        values << QStringLiteral("COALESCE(SUM(%1), 0)").arg(exactMillionths(value));
    // The brackets keep an OR inside either condition from reaching into the other.
    return QStringLiteral("SELECT %1 FROM %2 WHERE (%3) AND (%4) GROUP BY %5")
        .arg(values.join(QStringLiteral(", ")), source, holds, rowCondition, keyValues.join(QStringLiteral(", ")));
}

QString keyType(const QString &key)
{
    return key == QStringLiteral("lbid") ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
}

} // namespace

const QList<Summary> &summaries()
{
    // Built at the first call and kept for the program's life, so references from summaryNamed
    // stay valid.
    static const QList<Summary> all = makeSummaries();
    return all;
}

QString summaryTableStatement(const Summary &summary, const QString &tableName)
{
    QStringList columns;
    for (const QString &key : summary.keys)
        columns << key + u' ' + keyType(key) + QStringLiteral(" NOT NULL");
    columns << QStringLiteral("n INTEGER NOT NULL");
    for (const QString &measure : summary.measures)
        columns << measure + QStringLiteral(" INTEGER NOT NULL");
    // Without a rowid the rows lie in primary key order, so the days of a range stand together.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
        .arg(tableName, columns.join(QStringLiteral(", ")), summary.keys.join(QStringLiteral(", ")));
}

QStringList summaryTableStatements()
{
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (built INTEGER NOT NULL)").arg(summariesMarkerTable())};
    for (const Summary &summary : summaries())
        statements << summaryTableStatement(summary, summary.table) << summary.indexes;
    return statements;
}

const Summary &productMonths()
{
    return summaryNamed(QStringLiteral("line_months_product"));
}

QString monthText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

QString summaryKeysPresent(const QStringList &keyValues)
{
    QStringList present;
    for (const QString &key : keyValues)
        present << key + QStringLiteral(" IS NOT NULL");
    return present.join(QStringLiteral(" AND "));
}

QString summaryUpsert(const Summary &summary, const QString &tableName, const QString &select)
{
    // Adds to an existing row instead of replacing it: n 4 stored and 1 arriving gives 5. Running
    // the same addition twice therefore counts the rows twice.
    QStringList updates{QStringLiteral("n = n + excluded.n")};
    for (const QString &measure : summary.measures)
        updates << QStringLiteral("%1 = %1 + excluded.%1").arg(measure);
    const QString keys = summary.keys.join(QStringLiteral(", "));
    // The select must have a WHERE clause, as the one from summaryGrouping has: without it SQLite
    // could read the following ON as part of a join.
    return QStringLiteral("INSERT INTO %1 (%2, n, %3) %4 ON CONFLICT (%2) DO UPDATE SET %5")
        .arg(tableName, keys, summary.measures.join(QStringLiteral(", ")), select, updates.join(QStringLiteral(", ")));
}

QString summaryRows(const Summary &summary, const QString &rowCondition)
{
    return summaryGrouping(summary.source, summary.holds + QStringLiteral(" AND ") + summaryKeysPresent(summary.keyValues),
                           summary.keyValues, summary.measureValues, rowCondition);
}

QString summaryAddition(const Summary &summary, const QString &tableName, const QString &rowCondition)
{
    return summaryUpsert(summary, tableName, summaryRows(summary, rowCondition));
}

const Summary &summaryNamed(const QString &table)
{
    // The name has to be one from makeSummaries; the assertion checks this in debug builds.
    const QList<Summary> &all = summaries();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Summary &s) { return s.table == table; });
    Q_ASSERT(found != all.end());
    return *found;
}

QString summariesMarkerTable()
{
    return QStringLiteral("summaries_built");
}

} // namespace lb
