#include "reports/product_ranking.h"

#include "core/action_error.h"
#include "core/texts.h"
#include "reports/day_split.h"
#include "store/bound_query.h"
#include "store/store.h"
#include "store/summaries.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace lb {
namespace {

// More products than this that may rank are grouped with all the others: the shortcut
// would read about as many rows.
constexpr qsizetype kMostCandidates = 4000;

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

// The whole days of a split, as whole months ("YYYY-MM") and the days outside them.
struct MonthSplit {
    QVariantList months;
    QVariantList days;
};

MonthSplit wholeMonths(const DaySplit &split)
{
    MonthSplit out;
    if (!split.firstDay.isValid())
        return out;
    for (QDate day = split.firstDay; day <= split.lastDay;) {
        const QDate monthEnd(day.year(), day.month(), day.daysInMonth());
        if (day.day() == 1 && monthEnd <= split.lastDay) {
            out.months << monthText(day);
            day = monthEnd.addDays(1);
        } else {
            out.days << dayText(day);
            day = day.addDays(1);
        }
    }
    return out;
}

// The months any time of the range lies in.
QVariantList monthsTouched(const TimeBounds &bounds)
{
    QVariantList months;
    if (bounds.from > bounds.to)
        return months;
    const QDate last(bounds.to.date().year(), bounds.to.date().month(), 1);
    for (QDate month(bounds.from.date().year(), bounds.from.date().month(), 1); month <= last; month = month.addMonths(1))
        months << monthText(month);
    return months;
}

QSqlQuery read(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!runBound(query, sql, values))
        throw ActionError(Store::failureText(query.lastError()));
    return query;
}

// The `count`-th highest of the values (there are at least `count`).
qint64 countedDown(QList<qint64> values, int count)
{
    std::nth_element(values.begin(), values.begin() + (count - 1), values.end(), std::greater<qint64>());
    return values[count - 1];
}

// The least bound that a product of the best can have in one of `months` months.
qint64 share(qint64 sum, qsizetype months)
{
    return (sum + months - 1) / months;
}

} // namespace

BoundStatement productRowsWithin(const TimeBounds &bounds, const QVariantList &codes)
{
    const DaySplit split = splitIntoDays(bounds);
    const MonthSplit whole = wholeMonths(split);
    const QString products = QStringLiteral("spid IN (%1)").arg(placeholders(codes.size()));
    // Each select gives a daily summary's columns (period, spid, n, sl, zhje, cbje), as
    // the parts made from the rows do.
    BoundStatement statement{QStringLiteral("SELECT yf, spid, n, sl, zhje, cbje FROM %1 WHERE yf IN (%2) AND %3")
                                 .arg(productMonths().table, placeholders(whole.months.size()), products),
                             whole.months + codes};
    statement.sql += QStringLiteral(" UNION ALL SELECT rq, spid, n, sl, zhje, cbje FROM line_days_product"
                                    " WHERE rq IN (%1) AND %2")
                         .arg(placeholders(whole.days.size()), products);
    statement.values << whole.days << codes;
    const Summary &days = summaryNamed(QStringLiteral("line_days_product"));
    for (const TimeBounds &part : split.parts) {
        statement.sql +=
            QStringLiteral(" UNION ALL ") + summaryRows(days, QStringLiteral("xsrq >= ? AND xsrq <= ? AND ") + products);
        statement.values << timeText(part.from) << timeText(part.to) << codes;
    }
    return statement;
}

std::optional<QVariantList> productsThatMayRank(const QSqlDatabase &db, const TimeBounds &bounds, int count)
{
    const QVariantList months = monthsTouched(bounds);
    const QString table = productMonths().table;
    // Some products likely to rank: the best bounds of each month, more than `count` as
    // some of them may have sold outside the range only.
    QVariantList some;
    QSet<QString> seen;
    for (const QVariant &month : months) {
        QSqlQuery best = read(db,
                              QStringLiteral("SELECT spid FROM %1 WHERE yf = ? AND rank_bound >= %2"
                                             " ORDER BY rank_bound DESC LIMIT %3")
                                  .arg(table)
                                  .arg(kRankIndexedFrom)
                                  .arg(2 * count),
                              {month});
        while (Store::next(best))
            if (const QVariant code = best.value(0); !seen.contains(code.toString())) {
                seen.insert(code.toString());
                some << code;
            }
    }
    if (some.size() < count)
        return std::nullopt;
    const BoundStatement rows = productRowsWithin(bounds, some);
    QSqlQuery sums =
        read(db, QStringLiteral("SELECT SUM(zhje), SUM(zhje) - SUM(cbje) FROM (%1) GROUP BY spid").arg(rows.sql),
             rows.values);
    QList<qint64> amounts, profits;
    while (Store::next(sums)) {
        if (sums.value(0).typeId() != QMetaType::LongLong || sums.value(1).typeId() != QMetaType::LongLong)
            return std::nullopt; // sums not in whole millionths: grouped as ever, which tells
        amounts << sums.value(0).toLongLong();
        profits << sums.value(1).toLongLong();
    }
    if (amounts.size() < count)
        return std::nullopt;
    const qint64 amount = countedDown(amounts, count), profit = countedDown(profits, count);
    if (amount <= 0 || profit <= 0)
        return std::nullopt;
    const qint64 least = std::min(share(amount, months.size()), share(profit, months.size()));
    if (least < kRankIndexedFrom)
        return std::nullopt; // a small shop: its index does not hold every bound that may rank
    QSqlQuery found = read(db,
                           QStringLiteral("SELECT DISTINCT spid FROM %1 WHERE yf IN (%2) AND rank_bound >= ?"
                                          " AND rank_bound >= %3 LIMIT %4")
                               .arg(table, placeholders(months.size()))
                               .arg(kRankIndexedFrom)
                               .arg(kMostCandidates + 1),
                           months + QVariantList{least});
    QVariantList candidates;
    while (Store::next(found))
        candidates << found.value(0);
    if (candidates.size() > kMostCandidates)
        return std::nullopt;
    return candidates;
}

} // namespace lb
