/*
 * Builds the promotion statistics dialog: two date editors, a query over promoted_line grouped by
 * promotion, and a grid whose fields are the aliases of that query. The report tab is given a
 * callback instead of a finished query, so the dates are read from the editors each time it is
 * called. Sums are added in whole millionths and divided once at the end.
 */
#include "promotions_window/promotion_report.h"

#include "core/clock.h"
#include "core/texts.h"
#include "reports/report_tab.h"
#include "store/exact_sql.h"
#include "ui/form_controls.h"

#include <QDateEdit>
#include <QVBoxLayout>

namespace lb {

namespace {

GridColumn column(const char *field, const char *caption, int width, bool sum)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    if (sum) {
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.footer = Footer::Sum;
    }
    return c;
}

// The field names repeat the column aliases in promotionSalesQuery, so rename them together.
QList<GridColumn> promotionSalesColumns()
{
    return {column("promotion", "编号", 50, false), column("name", "促销名称", 200, false), column("bs", "笔数", 60, true),
            column("sl", "数量", 70, true),         column("zhje", "销售额", 90, true),     column("yh", "优惠", 80, true)};
}

// A sum added in whole millionths, shown as the number it is.
QString exactTotal(const char *column)
{
    // The ".0" makes this a floating division; between two integers SQLite drops the fraction, and
    // 1500000 millionths would show as 1 instead of 1.5.
    return QStringLiteral("%1 / %2.0").arg(exactSum(QLatin1String(column))).arg(kMillionths);
}

} // namespace

ReportQuery promotionSalesQuery(const TimeBounds &bounds)
{
    // A sale with several lines under one promotion counts once, through DISTINCT xsid. max(name)
    // settles on one name where the lines of a promotion carry different ones.
    return {QStringLiteral(
                "SELECT promotion, max(name) AS name, count(DISTINCT xsid) AS bs, %1 AS sl, %2 AS zhje,"
                " %3 AS yh FROM promoted_line WHERE xsrq >= ? AND xsrq <= ? GROUP BY promotion ORDER BY promotion")
                .arg(exactTotal("sl"), exactTotal("zhje"), exactTotal("saving")),
            {timeText(bounds.from), timeText(bounds.to)},
            {}};
}

PromotionReport::PromotionReport(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("促销统计"));
    resize(720, 440);
    tab_ = new ReportTab(promotionSalesColumns(), 2, QStringLiteral("促销统计"), this);
    from_ = namedDateEdit(QStringLiteral("promotionFrom"), tab_);
    to_ = namedDateEdit(QStringLiteral("promotionTo"), tab_);
    const QDate today = Clock::now().date();
    from_->setDate(today.addDays(-6));
    to_->setDate(today);
    tab_->addFilter(from_);
    tab_->addFilter(to_, QStringLiteral("至"));
    tab_->addButtons("queryPromotions", "exportPromotions");
    tab_->setQuery([this] {
        // The query compares with <=, so the last day has to run to 23:59:59 to be counted in.
        return promotionSalesQuery({QDateTime(from_->date(), QTime(0, 0)), QDateTime(to_->date(), QTime(23, 59, 59))});
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tab_);
}

} // namespace lb
