#pragma once

#include "core/decimal.h"
#include "reports/report_queries.h"

#include <QDate>
#include <QList>
#include <QString>

class QSqlDatabase;

namespace lb {

// The figures behind the charts of "销售图表", each an exact sum (store/exact_sql) over
// the sales within a time range: whole days from the daily summaries, the parts of days
// at either end from the detail rows (summary_within). Every reader throws ActionError
// with the database's text, or when a sum lies beyond the range of millionths.

// Posted sales (`posxsd`): how many, and the money taken (`sfje`).
struct SalesFigure {
    qint64 count = 0;
    Decimal amount;
};

// One day of the range with its day of the period before (previousPeriod).
struct DayFigure {
    QDate day;
    QDate previousDay;
    SalesFigure current;
    SalesFigure previous;
};

// A product's lines (`lsxssp`): quantity, amount (`zhje`) and gross profit (amount less
// the cost `sl * cbj`); named as it was last sold.
struct ProductFigure {
    QString code;
    QString name;
    Decimal quantity;
    Decimal amount;
    Decimal profit;
};

// The amount (`zhje`) of the lines of one category (`lbid`).
struct CategoryFigure {
    int category = 0;
    Decimal amount;
};

// The money taken by way of payment. Cash is what stayed in the drawer: the money taken
// less card and stored value (`xj` is the cash handed over, change not deducted).
// The shop's other methods (sale_payment) each with its sum, in the order first used,
// named as at their latest sale; cash then leaves them out too.
struct PaymentMix {
    Decimal cash;
    Decimal bankCard;
    Decimal storedValue;
    QList<std::pair<QString, Decimal>> others = {};
};

// The lines sold under promotions (`promoted_line`): how many, their amount as charged
// and what the promotions saved; beside them the amount of all the range's lines
// (`lsxssp`), read only when some line took a promotion.
struct PromotionFigure {
    qint64 count = 0;
    Decimal amount;
    Decimal saving;
    Decimal allLines;
};

struct TopProducts {
    QList<ProductFigure> byAmount;
    QList<ProductFigure> byProfit;
};

constexpr int kTopProducts = 20;
constexpr int kCategories = 14;

// The period just before, as long in days and at the same times of day: a range from
// Monday 08:00 to Wednesday 12:00 compares with Friday 08:00 to Sunday 12:00.
TimeBounds previousPeriod(const TimeBounds &bounds);

// Every day of the range in order, days without sales included.
QList<DayFigure> salesPerDay(const QSqlDatabase &db, const TimeBounds &bounds);
// The 24 hours of the day, 0 to 23, over every day of the range.
QList<SalesFigure> salesPerHour(const QSqlDatabase &db, const TimeBounds &bounds);
// The kTopProducts products of the highest amount and of the highest gross profit; of
// equal figures the lower code first.
TopProducts topProducts(const QSqlDatabase &db, const TimeBounds &bounds);
// Categories 1 to kCategories in order, then any other category the lines carry.
QList<CategoryFigure> categoryShares(const QSqlDatabase &db, const TimeBounds &bounds);
PaymentMix paymentMix(const QSqlDatabase &db, const TimeBounds &bounds);
PromotionFigure promotionSales(const QSqlDatabase &db, const TimeBounds &bounds);
// The promoted amount's share of all the lines' amount in percent to one place, "12.5%";
// empty when no line took a promotion or the lines took nothing.
QString promotionShareText(const PromotionFigure &promotions);

struct ChartFigures {
    TimeBounds bounds;
    QList<DayFigure> days;
    QList<SalesFigure> hours;
    TopProducts products;
    QList<CategoryFigure> categories;
    PaymentMix payments;
    PromotionFigure promotions = {};
};

ChartFigures readChartFigures(const QSqlDatabase &db, const TimeBounds &bounds);

} // namespace lb
