#include "reports/day_axis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <algorithm>
#include <memory>
#include <optional>

namespace lb {
namespace {

enum class Span { Day, Week, Month };

// Days first to last of the range under one label.
struct Interval {
    QString label;
    int last;
};

bool starts(const QDate &day, Span span)
{
    switch (span) {
    case Span::Day:
        return true;
    case Span::Week:
        return day.dayOfWeek() == Qt::Monday;
    case Span::Month:
        return day.day() == 1;
    }
    return true;
}

// A week by the month and day of its first day in the range; a month with its year, as a
// range of months may cross one.
QList<Interval> intervals(const QList<QDate> &days, Span span)
{
    const QString format = span == Span::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd");
    QList<Interval> result;
    for (int day = 0; day < days.size(); ++day) {
        if (day == 0 || starts(days[day], span))
            result.append({days[day].toString(format), day});
        else
            result.last().last = day;
    }
    return result;
}

// Qt Charts gives each label of the axis an equal share of its width (one share more than
// labels), less 4 px either side, and cuts a longer label to "...". The plot is narrower
// than the axis, so what fits it fits the axis.
bool fits(const QList<Interval> &labels, const QFont &font, qreal plotWidth)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const Interval &interval : labels)
        widest = std::max(widest, metrics.horizontalAdvance(interval.label));
    return qreal(labels.size() + 1) * (widest + 10) <= plotWidth;
}

Span fittingSpan(const QList<QDate> &days, const QFont &font, qreal plotWidth)
{
    for (Span span : {Span::Day, Span::Week})
        if (fits(intervals(days, span), font, plotWidth))
            return span;
    return Span::Month;
}

void setIntervals(QCategoryAxis *axis, const QList<Interval> &labels)
{
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    for (const Interval &interval : labels)
        axis->append(interval.label, interval.last + 0.5);
}

} // namespace

QCategoryAxis *dayAxis(QChart *chart, const QList<QDate> &days)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    axis->setStartValue(-0.5);
    axis->setRange(-0.5, days.size() - 0.5);
    auto shown = std::make_shared<std::optional<Span>>();
    const auto fit = [axis, days, shown](const QRectF &plot) {
        const Span span = fittingSpan(days, axis->labelsFont(), plot.width());
        if (*shown == span)
            return; // the labels stay, and with them the layout
        *shown = span;
        setIntervals(axis, intervals(days, span));
    };
    fit(chart->plotArea());
    QObject::connect(chart, &QChart::plotAreaChanged, axis, fit);
    return axis;
}

} // namespace lb
