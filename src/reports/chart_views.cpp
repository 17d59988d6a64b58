#include "reports/chart_views.h"

#include "core/texts.h"
#include "products/category_legend.h"
#include "reports/chart_figure_table.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

namespace lb {
namespace {

void showTip(bool hovered, const QString &text)
{
    if (hovered)
        QToolTip::showText(QCursor::pos(), text);
    else
        QToolTip::hideText();
}

// A bar per label; hovering bar i tells "label name：value".
QBarSet *barSet(const QString &name, const QStringList &labels, const QList<Decimal> &values)
{
    auto *set = new QBarSet(name);
    QStringList tips;
    for (qsizetype i = 0; i < values.size(); ++i) {
        set->append(values[i].toDouble());
        tips << QStringLiteral("%1 %2：%3").arg(labels.value(i), name, values[i].toPlainText());
    }
    QObject::connect(set, &QBarSet::hovered, set,
                     [tips](bool hovered, int index) { showTip(hovered, tips.value(index)); });
    return set;
}

// Ticks at round values in whole numbers: an axis of small figures (a count of two
// sales) reaches 4 with a tick at each.
void roundTicks(QChart *chart)
{
    for (QAbstractAxis *axis : chart->axes())
        if (auto *values = qobject_cast<QValueAxis *>(axis)) {
            values->applyNiceNumbers();
            if (values->max() < 4) {
                values->setRange(std::min(0.0, values->min()), 4);
                values->setTickCount(5);
            }
        }
}

QChart *titled(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Bars of `sets` over the labels, vertical or horizontal, with a value axis from zero.
QChart *barChart(const QString &title, const QStringList &labels, const QList<QBarSet *> &sets, bool horizontal = false)
{
    QChart *chart = titled(title);
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    for (QBarSet *set : sets)
        series->append(set);
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    if (labels.size() > 24 && !horizontal)
        categories->setLabelsAngle(-90);
    if (sets.size() < 2)
        chart->legend()->hide();
    roundTicks(chart);
    return chart;
}


// The current period's bars, the period before as a line over the same days.
QChart *dailyChart(const QString &title, const QList<DayFigure> &days, const std::function<Decimal(const SalesFigure &)> &measure,
                   const std::function<void(int)> &clicked)
{
    QStringList tips;
    QStringList labels; // month and day: a month of whole dates does not fit under the bars
    QList<Decimal> current;
    QList<Decimal> previous;
    for (const DayFigure &day : days) {
        tips << dayText(day.day);
        labels << day.day.toString(QStringLiteral("MM-dd"));
        current << measure(day.current);
        previous << measure(day.previous);
    }
    QBarSet *bars = barSet(QStringLiteral("本期"), tips, current);
    QObject::connect(bars, &QBarSet::clicked, bars, clicked);
    QChart *chart = barChart(title, labels, {bars});
    auto *line = new QLineSeries;
    line->setName(QStringLiteral("上期"));
    QStringList previousTips;
    for (qsizetype i = 0; i < previous.size(); ++i) {
        line->append(double(i), previous[i].toDouble());
        previousTips << QStringLiteral("%1 上期：%2").arg(dayText(days[i].previousDay), previous[i].toPlainText());
    }
    QObject::connect(line, &QLineSeries::hovered, line, [previousTips](const QPointF &point, bool hovered) {
        showTip(hovered, previousTips.value(qRound(point.x())));
    });
    chart->addSeries(line);
    for (QAbstractAxis *axis : chart->axes())
        line->attachAxis(axis);
    chart->legend()->show();
    roundTicks(chart);
    return chart;
}

QChart *productChart(const QString &title, const QList<ProductFigure> &products,
                     const std::function<Decimal(const ProductFigure &)> &measure, const QString &name)
{
    QStringList labels;
    QList<Decimal> values;
    // A horizontal bar chart draws its first category at the bottom.
    for (auto p = products.crbegin(); p != products.crend(); ++p) {
        labels << productLabel(*p);
        values << measure(*p);
    }
    return barChart(title, labels, {barSet(name, labels, values)}, true);
}

} // namespace

QString dailyAmountTitle() { return QStringLiteral("每日销售额（实收，折线为上期）"); }
QString dailyCountTitle() { return QStringLiteral("每日销售笔数（折线为上期）"); }
QString hourTitle() { return QStringLiteral("分时段销售额"); }
QString topAmountTitle() { return QStringLiteral("销售额前20商品"); }
QString topProfitTitle() { return QStringLiteral("毛利前20商品"); }
QString categoryTitle() { return QStringLiteral("类别销售占比"); }
QString paymentTitle() { return QStringLiteral("支付方式"); }

QChart *emptyChart(const QString &title)
{
    QChart *chart = titled(title);
    auto *hint = new QGraphicsSimpleTextItem(QStringLiteral("选择时间后按“查询”"), chart);
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, [chart, hint] {
        hint->setPos(chart->rect().center() - hint->boundingRect().center());
    });
    return chart;
}

QChart *dailyAmountChart(const QList<DayFigure> &days, const std::function<void(int day)> &clicked)
{
    return dailyChart(dailyAmountTitle(), days, [](const SalesFigure &f) { return f.amount; }, clicked);
}

QChart *dailyCountChart(const QList<DayFigure> &days, const std::function<void(int day)> &clicked)
{
    return dailyChart(dailyCountTitle(), days, [](const SalesFigure &f) { return Decimal(qlonglong(f.count)); },
                      clicked);
}

QChart *hourChart(const QList<SalesFigure> &hours)
{
    QStringList tips;
    QStringList labels; // the hour alone: 24 of "09时" do not fit under the bars
    QList<Decimal> amounts;
    for (int hour = 0; hour < hours.size(); ++hour) {
        tips << hourLabel(hour);
        labels << QString::number(hour);
        amounts << hours[hour].amount;
    }
    return barChart(hourTitle(), labels, {barSet(QStringLiteral("实收"), tips, amounts)});
}

QChart *topAmountChart(const QList<ProductFigure> &products)
{
    return productChart(topAmountTitle(), products, [](const ProductFigure &p) { return p.amount; },
                        QStringLiteral("销售额"));
}

QChart *topProfitChart(const QList<ProductFigure> &products)
{
    return productChart(topProfitTitle(), products, [](const ProductFigure &p) { return p.profit; },
                        QStringLiteral("毛利"));
}

QChart *categoryChart(const QList<CategoryFigure> &categories)
{
    QChart *chart = titled(categoryTitle());
    auto *pie = new QPieSeries;
    for (const CategoryFigure &category : categories) {
        if (category.amount.sign() <= 0)
            continue; // a share is drawn of what was taken; returns alone make none
        QPieSlice *slice = pie->append(categoryLabel(category.category), category.amount.toDouble());
        const QString tip = QStringLiteral("%1：%2").arg(categoryLabel(category.category), category.amount.toPlainText());
        QObject::connect(slice, &QPieSlice::hovered, slice, [tip](bool hovered) { showTip(hovered, tip); });
    }
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

QChart *paymentChart(const PaymentMix &payments)
{
    const QStringList labels{QStringLiteral("现金"), QStringLiteral("银联卡"), QStringLiteral("储值卡")};
    return barChart(paymentTitle(), labels,
                    {barSet(QStringLiteral("金额"), labels, {payments.cash, payments.bankCard, payments.storedValue})});
}

} // namespace lb
