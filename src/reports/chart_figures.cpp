/*
 * Reads the figures of the sales charts from the database for one time range. readChartFigures
 * calls one reader per chart; the readers share nothing but the connection and the bounds, so each
 * can also be called alone. Most of the SQL is wrapped around a subquery that limits a summary to
 * the range, while payments by other methods and promoted lines are read from their own tables by
 * time. Sums arrive as whole millionths and become Decimal on the way out. A statement that fails
 * to run leaves as ActionError through runRead.
 */
#include "reports/chart_figures.h"

#include "core/action_error.h"
#include "core/texts.h"
#include "reports/product_ranking.h"
#include "reports/summary_within.h"
#include "store/bound_query.h"
#include "store/exact_sql.h"
#include "store/store.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <map>

namespace lb {
namespace {

QSqlQuery runRead(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!runBound(query, sql, values))
        throw ActionError(Store::failureText(query.lastError()));
    return query;
}

// `SELECT group, SUM(n), SUM(measure)... FROM (summary within bounds) GROUP BY group` + `tail`.
QSqlQuery grouped(const QSqlDatabase &db, const QString &table, const TimeBounds &bounds, const QString &group,
                  const QStringList &measures, const QString &tail = QString())
{
    // Column 0 is the group key, column 1 the count and the measures follow from column 2 in the
    // order given; the callers read by these positions. Table, group and measures become part of
    // the SQL text, and only the values of the range are bound.
    const BoundStatement within = summaryWithin(table, bounds);
    QStringList sums{group, QStringLiteral("SUM(n)")};
    for (const QString &measure : measures)
        sums << QStringLiteral("SUM(%1)").arg(measure);
    return runRead(db,
                   QStringLiteral("SELECT %1 FROM (%2) GROUP BY %3 %4")
                       .arg(sums.join(QStringLiteral(", ")), within.sql, group, tail),
                   within.values);
}

// The count and money taken of `posxsd` by the group key of a sales summary.
QHash<QString, SalesFigure> salesBy(const QSqlDatabase &db, const QString &table, const TimeBounds &bounds,
                                    const QString &group)
{
    // Groups without sales have no entry; callers use value(), which gives them a zero figure.
    QHash<QString, SalesFigure> figures;
    QSqlQuery query = grouped(db, table, bounds, group, {QStringLiteral("sfje")});
    while (Store::next(query))
        figures.insert(query.value(0).toString(), SalesFigure{query.value(1).toLongLong(), fromMillionths(query.value(2))});
    return figures;
}

} // namespace

TimeBounds previousPeriod(const TimeBounds &bounds)
{
    // Both end days count: a range within one day gives 0 + 1 and moves back one day. The lower
    // limit of 1 matters when the end lies before the start: from the 10th to the 5th gives -4,
    // which would otherwise move the period forward.
    const qint64 days = std::max<qint64>(1, bounds.from.date().daysTo(bounds.to.date()) + 1);
    return {bounds.from.addDays(-days), bounds.to.addDays(-days)};
}

QList<DayFigure> salesPerDay(const QSqlDatabase &db, const TimeBounds &bounds)
{
    const TimeBounds before = previousPeriod(bounds);
    const QHash<QString, SalesFigure> current = salesBy(db, QStringLiteral("sale_days"), bounds, QStringLiteral("rq"));
    const QHash<QString, SalesFigure> previous = salesBy(db, QStringLiteral("sale_days"), before, QStringLiteral("rq"));
    // The distance between the two starts is the number of days previousPeriod moved by. For the
    // 8th to the 10th it is 3, so the 8th stands beside the 5th.
    const qint64 shift = before.from.date().daysTo(bounds.from.date());
    QList<DayFigure> days;
    // Walks the calendar instead of the rows read, which is what keeps days without sales in the
    // list.
    for (QDate day = bounds.from.date(); day <= bounds.to.date(); day = day.addDays(1)) {
        const QDate previousDay = day.addDays(-shift);
        days << DayFigure{day, previousDay, current.value(dayText(day)), previous.value(dayText(previousDay))};
    }
    return days;
}

QList<SalesFigure> salesPerHour(const QSqlDatabase &db, const TimeBounds &bounds)
{
    const QHash<QString, SalesFigure> byHour = salesBy(db, QStringLiteral("sale_hours"), bounds, QStringLiteral("xs"));
    QList<SalesFigure> hours;
    // The key must be spelled as the summary's xs texts, with two digits: hour 9 is looked up as
    // "09".
    for (int hour = 0; hour < 24; ++hour)
        hours << byHour.value(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    return hours;
}

TopProducts topProducts(const QSqlDatabase &db, const TimeBounds &bounds)
{
    // A large shop's products are many: only those that may rank are grouped, if any can tell.
    const std::optional<QVariantList> candidates = productsThatMayRank(db, bounds, kTopProducts);
    // An unset optional differs from an empty list here: only the unset one falls back to the
    // whole product summary.
    const BoundStatement within =
        candidates ? productRowsWithin(bounds, *candidates) : summaryWithin(QStringLiteral("line_days_product"), bounds);
    // One grouping of the range's products serves both lists.
    const QString top = QStringLiteral(
        "SELECT %1, spid, sl, zhje, lr, (SELECT spmc FROM lsxssp WHERE lsxssp.spid = t.spid ORDER BY xsrq DESC LIMIT 1)"
        " FROM (SELECT * FROM products ORDER BY %2 DESC, spid LIMIT %3) AS t");
    // MATERIALIZED has SQLite work out the grouping once and keep it for both SELECTs that read
    // it. The template top is filled twice, with 0 and zhje and with 1 and lr, and that leading
    // number tells the loop below which list a row belongs to.
    const QString sql = QStringLiteral("WITH products AS MATERIALIZED (SELECT spid, SUM(sl) AS sl, SUM(zhje) AS zhje,"
                                       " SUM(zhje) - SUM(cbje) AS lr FROM (%1) GROUP BY spid) ")
                            .arg(within.sql)
                        + top.arg(0).arg(QStringLiteral("zhje")).arg(kTopProducts) + QStringLiteral(" UNION ALL ")
                        + top.arg(1).arg(QStringLiteral("lr")).arg(kTopProducts);
    QSqlQuery query = runRead(db, sql, within.values);
    TopProducts products;
    while (Store::next(query)) {
        // Column 5 is the name from the product's latest line; if it is null the name stays empty,
        // and productLabel then shows the code.
        ProductFigure product{query.value(1).toString(), query.value(5).toString(), fromMillionths(query.value(2)),
                              fromMillionths(query.value(3)), fromMillionths(query.value(4))};
        (query.value(0).toInt() == 0 ? products.byAmount : products.byProfit) << product;
    }
    return products;
}

QList<CategoryFigure> categoryShares(const QSqlDatabase &db, const TimeBounds &bounds)
{
    // Filled with zeros first, so categories without sales still get their place. The map is
    // ordered, which also sorts the categories outside the fixed range.
    std::map<int, Decimal> amounts;
    for (int category = 1; category <= kCategories; ++category)
        amounts[category] = Decimal();
    QSqlQuery query =
        grouped(db, QStringLiteral("line_days_category"), bounds, QStringLiteral("lbid"), {QStringLiteral("zhje")});
    // Column 1 is the count that grouped puts in for every caller; the amount is in column 2.
    while (Store::next(query))
        amounts[query.value(0).toInt()] = fromMillionths(query.value(2));
    QList<CategoryFigure> categories;
    for (int category = 1; category <= kCategories; ++category)
        categories << CategoryFigure{category, amounts[category]};
    // Adds what the fixed range left out: categories 0 and 17, for example, would follow category
    // 14 in that order.
    for (const auto &[category, amount] : amounts)
        if (category < 1 || category > kCategories)
            categories << CategoryFigure{category, amount};
    return categories;
}

PaymentMix paymentMix(const QSqlDatabase &db, const TimeBounds &bounds)
{
    const BoundStatement within = summaryWithin(QStringLiteral("sale_days"), bounds);
    QSqlQuery query =
        runRead(db, QStringLiteral("SELECT SUM(sfje), SUM(xyk), SUM(czk) FROM (%1)").arg(within.sql), within.values);
    if (!Store::next(query))
        return {};
    const Decimal taken = fromMillionths(query.value(0));
    const Decimal card = fromMillionths(query.value(1));
    const Decimal stored = fromMillionths(query.value(2));
    // Cash is what remains: 100 taken with 30 by card and 20 from stored value gives 50. If
    // another method took 10 of it, the loop below brings cash down to 40.
    PaymentMix mix{taken - card - stored, card, stored};
    // Assigning an empty query lets go of the finished statement before the next one runs on the
    // same connection; the later resets do the same.
    query = QSqlQuery();
    // A store whose sales used none reads nothing more than this: the range's sales are
    // read one by one below (a year of them takes a third of a second).
    QSqlQuery any = runRead(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM sale_payment)"), {});
    // The test looks at the whole table, not the range, so one such payment at any time leads on
    // to the join.
    if (!Store::next(any) || !any.value(0).toBool())
        return mix;
    any = QSqlQuery();
    // Per method, the highest rowid marks the latest payment, from which the name is read later,
    // and the lowest marks the first, which sets the order. The range is applied to the sale's
    // time, so both are taken within the range.
    QSqlQuery others = runRead(db,
                               QStringLiteral("SELECT max(p.rowid), %1, min(p.rowid) AS first FROM sale_payment p"
                                              " JOIN posxsd d ON d.id = p.xsid WHERE d.xsrq >= ? AND d.xsrq <= ?"
                                              " GROUP BY p.method ORDER BY first")
                                   .arg(exactSum(QStringLiteral("p.amount"))),
                               {timeText(bounds.from), timeText(bounds.to)});
    QList<QVariant> latest;
    while (Store::next(others)) {
        latest << others.value(0);
        const Decimal sum = fromMillionths(others.value(1));
        // The name is left empty for now. latest and mix.others grow together, so the same index
        // pairs each sum with its name below.
        mix.others.push_back({QString(), sum});
        mix.cash -= sum;
    }
    others = QSqlQuery();
    for (qsizetype i = 0; i < latest.size(); ++i) {
        QSqlQuery name = runRead(db, QStringLiteral("SELECT mc FROM sale_payment WHERE rowid = ?"), {latest[i]});
        if (Store::next(name))
            mix.others[i].first = name.value(0).toString();
    }
    return mix;
}

PromotionFigure promotionSales(const QSqlDatabase &db, const TimeBounds &bounds)
{
    // On the time index: a range without promotions reads nothing more.
    QSqlQuery query = runRead(db,
                              QStringLiteral("SELECT count(*), %1, %2 FROM promoted_line WHERE xsrq >= ? AND xsrq <= ?")
                                  .arg(exactSum(QStringLiteral("zhje")), exactSum(QStringLiteral("saving"))),
                              {timeText(bounds.from), timeText(bounds.to)});
    // An aggregate without GROUP BY gives a row even when nothing matches, hence the test of the
    // count. Returning here also spares the read of all lines.
    if (!Store::next(query) || query.value(0).toLongLong() == 0)
        return {};
    PromotionFigure figure{query.value(0).toLongLong(), fromMillionths(query.value(1)), fromMillionths(query.value(2)),
                           Decimal()};
    query = QSqlQuery();
    const BoundStatement within = summaryWithin(QStringLiteral("line_days"), bounds);
    QSqlQuery lines = runRead(db, QStringLiteral("SELECT SUM(zhje) FROM (%1)").arg(within.sql), within.values);
    if (Store::next(lines))
        figure.allLines = fromMillionths(lines.value(0));
    return figure;
}

QString promotionShareText(const PromotionFigure &promotions)
{
    // A total of zero or less yields no text, which also keeps zero from being the divisor.
    if (promotions.count == 0 || promotions.allLines.sign() <= 0)
        return {};
    // Multiplied before dividing: 25 promoted out of 200 is 2500 / 200, shown as "12.5%".
    return (promotions.amount * Decimal(100) / promotions.allLines).toFixed(1) + u'%';
}

ChartFigures readChartFigures(const QSqlDatabase &db, const TimeBounds &bounds)
{
    // The values fill ChartFigures by position, so a new reader goes where its member stands. They
    // run in this order, and the first one to throw ends the whole read.
    return {bounds,
            salesPerDay(db, bounds),
            salesPerHour(db, bounds),
            topProducts(db, bounds),
            categoryShares(db, bounds),
            paymentMix(db, bounds),
            promotionSales(db, bounds)};
}

} // namespace lb
