/*
 * Flattens the chart figures, already read, into rows of six cells, one block after another in a
 * fixed order. It does no database work of its own. The cells that row builds line up by position
 * with the names from chartFigureFields, and a figure a chart does not have is an invalid
 * QVariant.
 */
#include "reports/chart_figure_table.h"

#include "core/texts.h"
#include "products/category_legend.h"

namespace lb {
namespace {

// Profit comes last and may be left out, since only the two product lists have one.
QList<QVariant> row(const QString &chart, const QString &item, const QVariant &count, const QVariant &quantity,
                    const Decimal &amount, const QVariant &profit = QVariant())
{
    return {chart, item, count, quantity, amount.toVariant(), profit};
}

} // namespace

QStringList chartFigureFields()
{
    return {QStringLiteral("图表"), QStringLiteral("项目"), QStringLiteral("笔数"),
            QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("毛利")};
}

QString hourLabel(int hour)
{
    // Padded to two digits: 9 gives "09时" and 14 gives "14时".
    return QStringLiteral("%1时").arg(hour, 2, 10, QLatin1Char('0'));
}

QString productLabel(const ProductFigure &product)
{
    return product.name.isEmpty() ? product.code : product.name;
}

QList<QList<QVariant>> chartFigureRows(const ChartFigures &figures)
{
    QList<QList<QVariant>> rows;
    for (const DayFigure &day : figures.days)
        rows << row(QStringLiteral("每日销售"), dayText(day.day), day.current.count, {}, day.current.amount);
    // A second pass over the same days, so the earlier period forms a block of its own under its
    // own dates.
    for (const DayFigure &day : figures.days)
        rows << row(QStringLiteral("上期每日销售"), dayText(day.previousDay), day.previous.count, {}, day.previous.amount);
    for (int hour = 0; hour < figures.hours.size(); ++hour)
        rows << row(QStringLiteral("分时段销售"), hourLabel(hour), figures.hours[hour].count, {},
                    figures.hours[hour].amount);
    // Serves both rankings; a product that stands in both gets a row in each.
    const auto products = [&rows](const QString &chart, const QList<ProductFigure> &list) {
        for (const ProductFigure &p : list)
            rows << row(chart, p.code + u' ' + p.name, {}, p.quantity.toVariant(), p.amount, p.profit.toVariant());
    };
    products(QStringLiteral("销售额前20商品"), figures.products.byAmount);
    products(QStringLiteral("毛利前20商品"), figures.products.byProfit);
    for (const CategoryFigure &category : figures.categories)
        rows << row(QStringLiteral("类别销售"), categoryLabel(category.category), {}, {}, category.amount);
    // These three rows appear even when their sums are zero; other methods follow only as far as
    // the list has them.
    rows << row(QStringLiteral("支付方式"), QStringLiteral("现金"), {}, {}, figures.payments.cash)
         << row(QStringLiteral("支付方式"), QStringLiteral("银联卡"), {}, {}, figures.payments.bankCard)
         << row(QStringLiteral("支付方式"), QStringLiteral("储值卡"), {}, {}, figures.payments.storedValue);
    for (const auto &[name, sum] : figures.payments.others)
        rows << row(QStringLiteral("支付方式"), name, {}, {}, sum);
    // Without promoted lines the block is left out. The saving stands in the amount column as an
    // item of its own, so that column cannot be added down the block.
    if (figures.promotions.count > 0)
        rows << row(QStringLiteral("促销销售"), QStringLiteral("促销商品"), figures.promotions.count, {},
                    figures.promotions.amount)
             << row(QStringLiteral("促销销售"), QStringLiteral("促销优惠"), {}, {}, figures.promotions.saving);
    return rows;
}

} // namespace lb
