#include "reports/chart_views.h"

#include "core/texts.h"
#include "products/category_legend.h"
#include "reports/chart_figure_table.h"
#include "reports/day_axis.h"
#include "reports/label_room.h"
#include "reports/value_axis.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QValueAxis>

namespace lb {
namespace {

// The hover signals come on entering and again on leaving; the second call, with false, takes the
// tip down.
void showTip(bool hovered, const QString &text)
{
    if (hovered)
        QToolTip::showText(QCursor::pos(), text);
    else
        QToolTip::hideText();
}

// A bar per item; hovering bar i tells "item name：value".
QBarSet *barSet(const QString &name, const QStringList &items, const QList<Decimal> &values)
{
    auto *set = new QBarSet(name);
    QStringList tips;
    for (qsizetype i = 0; i < values.size(); ++i) {
        set->append(values[i].toDouble());
        tips << QStringLiteral("%1 %2：%3").arg(items.value(i), name, values[i].toPlainText());
    }
    QObject::connect(set, &QBarSet::hovered, set, [tips](bool hovered, int index) { showTip(hovered, tips.value(index)); });
    return set;
}

QList<double> doubles(const QList<Decimal> &values)
{
    QList<double> result;
    for (const Decimal &value : values)
        result << value.toDouble();
    return result;
}

// The common start of the charts; the bottom legend is a default that categoryChart moves and
// barChart may hide.
QChart *titled(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// A bar per category, vertical or horizontal, over `values`; one set of bars needs no legend.
void addBars(QChart *chart, QAbstractAxis *categories, QValueAxis *values, QBarSet *bars, bool horizontal = false)
{
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(bars);
    chart->addSeries(series);
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    chart->legend()->hide();
}

QBarCategoryAxis *categoryAxis(const QStringList &labels)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(labels);
    return axis;
}

QChart *singleBarChart(const QString &title, const QStringList &labels, QBarSet *set, const QList<Decimal> &values)
{
    QChart *chart = titled(title);
    addBars(chart, categoryAxis(labels), valueAxisOver(doubles(values)), set);
    return chart;
}

// The period before as a line over the same days.
QLineSeries *previousLine(const QList<DayFigure> &days, const QList<Decimal> &previous)
{
    auto *line = new QLineSeries;
    line->setName(QStringLiteral("上期"));
    QStringList tips;
    for (qsizetype i = 0; i < previous.size(); ++i) {
        line->append(double(i), previous[i].toDouble());
        tips << QStringLiteral("%1 上期：%2").arg(dayText(days[i].previousDay), previous[i].toPlainText());
    }
    QObject::connect(line, &QLineSeries::hovered, line,
                     [tips](const QPointF &point, bool hovered) { showTip(hovered, tips.value(qRound(point.x()))); });
    return line;
}

// The current period's bars and the period before's line, on one value axis over both.
QChart *dailyChart(const QString &title, const QList<DayFigure> &days,
                   const std::function<Decimal(const SalesFigure &)> &measure, const std::function<void(int)> &clicked)
{
    QList<QDate> dates;
    QStringList tips;
    QList<Decimal> current;
    QList<Decimal> previous;
    for (const DayFigure &day : days) {
        dates << day.day;
        tips << dayText(day.day);
        current << measure(day.current);
        previous << measure(day.previous);
    }
    QBarSet *bars = barSet(QStringLiteral("本期"), tips, current);
    QObject::connect(bars, &QBarSet::clicked, bars, clicked);
    QChart *chart = titled(title);
    QCategoryAxis *dateAxis = dayAxis(chart, dates);
    QValueAxis *values = valueAxisOver(doubles(current) + doubles(previous));
    addBars(chart, dateAxis, values, bars);
    QLineSeries *line = previousLine(days, previous);
    chart->addSeries(line);
    line->attachAxis(dateAxis);
    line->attachAxis(values);
    chart->legend()->show(); // the bars and the line
    return chart;
}

// The names as the axis shows them, cut to a readable width; one cut to a name shown
// already ends in its code, as the axis holds each label once.
QStringList productNames(const QList<ProductFigure> &products, const QFont &font)
{
    QStringList names;
    for (const ProductFigure &product : products) {
        const QString name = readableName(productLabel(product), font);
        names << (names.contains(name) ? readableName(productLabel(product), font, u' ' + product.code) : name);
    }
    return names;
}

QChart *productChart(const QString &title, const QList<ProductFigure> &products,
                     const std::function<Decimal(const ProductFigure &)> &measure, const QString &name)
{
    // A horizontal bar chart draws its first category at the bottom.
    const QList<ProductFigure> bottomUp(products.crbegin(), products.crend());
    QStringList tips;
    QList<Decimal> values;
    for (const ProductFigure &product : bottomUp) {
        tips << QStringLiteral("%1 %2").arg(product.code, product.name).trimmed();
        values << measure(product);
    }
    QChart *chart = titled(title);
    auto *names = new QBarCategoryAxis;
    addBars(chart, names, valueAxisOver(doubles(values)), barSet(name, tips, values), true);
    // Named once the axis is on the chart, in the font the chart gives it; meanwhile it took
    // the bars' numbers for its categories.
    const QStringList labels = productNames(bottomUp, names->labelsFont());
    names->setCategories(labels);
    chart->setMinimumHeight(heightForCategories(names->labelsFont(), labels));
    return chart;
}

// Colours told apart at a glance (after Kelly's list of colours of greatest contrast),
// so that neighbouring slices never look alike.
QColor sliceColour(int slice)
{
    static const QList<QRgb> colours{0xF3C300, 0x875692, 0xF38400, 0xA1CAF1, 0xBE0032, 0xC2B280, 0x848482,
                                     0x008856, 0xE68FAC, 0x0067A5, 0xF99379, 0x604E97, 0xF6A600, 0xB3446C,
                                     0xDCD300, 0x882D17, 0x8DB600, 0x654522, 0xE25822, 0x2B3D26};
    return QColor::fromRgb(colours[slice % colours.size()]);
}

} // namespace

QString dailyAmountTitle()
{
    return QStringLiteral("每日销售额（实收，折线为上期）");
}
QString dailyCountTitle()
{
    return QStringLiteral("每日销售笔数（折线为上期）");
}
QString hourTitle()
{
    return QStringLiteral("分时段销售额");
}
QString topAmountTitle()
{
    return QStringLiteral("销售额前20商品");
}
QString topProfitTitle()
{
    return QStringLiteral("毛利前20商品");
}
QString categoryTitle()
{
    return QStringLiteral("类别销售占比");
}
QString paymentTitle()
{
    return QStringLiteral("支付方式");
}

QChart *emptyChart(const QString &title)
{
    QChart *chart = titled(title);
    auto *hint = new QGraphicsSimpleTextItem(QStringLiteral("选择时间后按“查询”"), chart);
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart,
                     [chart, hint] { hint->setPos(chart->rect().center() - hint->boundingRect().center()); });
    return chart;
}

QChart *dailyAmountChart(const QList<DayFigure> &days, const std::function<void(int day)> &clicked)
{
    return dailyChart(
        dailyAmountTitle(), days, [](const SalesFigure &f) { return f.amount; }, clicked);
}

QChart *dailyCountChart(const QList<DayFigure> &days, const std::function<void(int day)> &clicked)
{
    return dailyChart(
        dailyCountTitle(), days, [](const SalesFigure &f) { return Decimal(qlonglong(f.count)); }, clicked);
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
    return singleBarChart(hourTitle(), labels, barSet(QStringLiteral("实收"), tips, amounts), amounts);
}

QChart *topAmountChart(const QList<ProductFigure> &products)
{
    return productChart(
        topAmountTitle(), products, [](const ProductFigure &p) { return p.amount; }, QStringLiteral("销售额"));
}

QChart *topProfitChart(const QList<ProductFigure> &products)
{
    return productChart(
        topProfitTitle(), products, [](const ProductFigure &p) { return p.profit; }, QStringLiteral("毛利"));
}

QChart *categoryChart(const QList<CategoryFigure> &categories, const QString &promotionShare)
{
    QList<CategoryFigure> shown;
    Decimal total;
    for (const CategoryFigure &category : categories)
        if (category.amount.sign() > 0) { // a share is drawn of what was taken; returns alone make none
            shown << category;
            total += category.amount;
        }
    auto *pie = new QPieSeries;
    pie->setPieSize(0.6); // room around it for the shares
    QStringList entries;
    for (const CategoryFigure &category : shown) {
        const QString share = (category.amount * Decimal(100) / total).toFixed(1) + u'%';
        QPieSlice *slice = pie->append(share, category.amount.toDouble());
        slice->setColor(sliceColour(int(entries.size())));
        // Beside the slice where it leaves the label room; every share is in the legend.
        slice->setLabelVisible(category.amount * Decimal(20) >= total);
        entries << categoryLabel(category.category) + u' ' + share;
        const QString tip = QStringLiteral("%1：%2").arg(categoryLabel(category.category), category.amount.toPlainText());
        QObject::connect(slice, &QPieSlice::hovered, slice, [tip](bool hovered) { showTip(hovered, tip); });
    }
    // Sales under promotions told apart in the title, where the range had any.
    QChart *chart =
        titled(promotionShare.isEmpty() ? categoryTitle()
                                        : QStringLiteral("%1（促销销售 %2）").arg(categoryTitle(), promotionShare));
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    const QList<QLegendMarker *> markers = chart->legend()->markers(pie);
    for (qsizetype i = 0; i < markers.size(); ++i)
        markers[i]->setLabel(entries[i]);
    chart->setMinimumHeight(heightForLegend(chart->legend()->font(), entries));
    return chart;
}

QChart *paymentChart(const PaymentMix &payments)
{
    QStringList labels{QStringLiteral("现金"), QStringLiteral("银联卡"), QStringLiteral("储值卡")};
    QList<Decimal> amounts{payments.cash, payments.bankCard, payments.storedValue};
    for (const auto &[name, sum] : payments.others) {
        labels << name;
        amounts << sum;
    }
    return singleBarChart(paymentTitle(), labels, barSet(QStringLiteral("金额"), labels, amounts), amounts);
}

} // namespace lb
