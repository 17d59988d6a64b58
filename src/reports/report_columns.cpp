/*
 * Describes the report grids as lists of columns, tying a field of a report's statement to a
 * caption, a width, an alignment and a footer. Fields are matched by name, so the display order
 * need not follow the SELECT; in the journal it does not. The lists are built anew on every call
 * and share no state.
 */
#include "reports/report_columns.h"

namespace lb {
namespace {

// Number is right-aligned without a total, Sum is right-aligned with a footer total, and Text
// keeps GridColumn's defaults for both.
enum class Kind { Text, Number, Sum };

GridColumn column(const char *field, const char *caption, int width, Kind kind = Kind::Text)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    if (kind != Kind::Text)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (kind == Kind::Sum)
        c.footer = Footer::Sum;
    return c;
}

// "其他支付": what the shop's other methods took, each of them in the tooltip. Not summed in
// the footer: the daily summaries hold the described columns only. Last, so that the
// described columns keep their places.
void addOtherPayments(QList<GridColumn> &columns, bool otherPayments)
{
    // The statement must be built with the same flag: it selects qtzf and qtzfmx only when
    // otherPayments is set.
    if (!otherPayments)
        return;
    GridColumn others = column("qtzf", "其他支付", 70, Kind::Number);
    others.toolTipField = QStringLiteral("qtzfmx");
    columns.append(others);
}

} // namespace

// ReportsWindow gives ReportTab its key column as a plain number, 1 for this report, so a column
// inserted near the front can change which one it means.
QList<GridColumn> salesJournalColumns(bool otherPayments)
{
    QList<GridColumn> columns{column("xsrq", "日期", 140),
                              column("id", "单号", 130),
                              column("yfje", "应付", 70, Kind::Sum),
                              column("sfje", "实收", 70, Kind::Sum),
                              column("yhje", "优惠", 60, Kind::Sum),
                              column("xj", "现金", 70, Kind::Sum),
                              column("xyk", "银联卡", 70, Kind::Sum),
                              column("czk", "储值卡", 70, Kind::Sum),
                              column("hy", "会员卡", 90),
                              column("hymc", "会员名", 70),
                              column("czy", "操作员", 70),
                              column("cbje", "成本", 70, Kind::Sum),
                              column("lr", "利润", 70, Kind::Sum)};
    addOtherPayments(columns, otherPayments);
    return columns;
}

QList<GridColumn> productSalesColumns()
{
    // Unit prices, the discount and the category number get no total, as adding them over lines
    // would mean nothing.
    return {column("xsid", "单号", 130),
            column("spid", "商品编号", 110),
            column("spmc", "商品名称", 150),
            column("dj", "原价", 60, Kind::Number),
            column("dzl", "折扣", 50, Kind::Number),
            column("zje", "折后价", 60, Kind::Number),
            column("sl", "数量", 60, Kind::Sum),
            column("zhje", "金额", 70, Kind::Sum),
            column("xsrq", "日期", 140),
            column("czy", "操作员", 70),
            column("lbid", "类别", 40, Kind::Number)};
}

QList<GridColumn> shiftReportColumns(bool otherPayments)
{
    QList<GridColumn> columns{column("kbdate", "开班时间", 140),           column("jbdate", "交班时间", 140),
                              column("jybs", "总笔数", 60, Kind::Sum),     column("jyje", "总金额", 70, Kind::Sum),
                              column("jyxj", "现金", 70, Kind::Sum),       column("jyylk", "银联卡", 70, Kind::Sum),
                              column("xsspsl", "销售总数", 70, Kind::Sum), column("xsspje", "销售总额", 70, Kind::Sum),
                              column("thspsl", "退货总数", 70, Kind::Sum), column("thspje", "退货总额", 70, Kind::Sum),
                              column("hycz", "会员充值", 70, Kind::Sum),   column("hyss", "实收", 70, Kind::Sum),
                              column("hyzs", "赠送", 60, Kind::Sum),       column("czy", "操作员", 70)};
    addOtherPayments(columns, otherPayments);
    return columns;
}

QList<GridColumn> wholeShopColumns(QList<GridColumn> columns)
{
    // The list comes by value, so the caller's own stays as it was. The other columns move one
    // place: the journal's xsrq goes from 0 to 1.
    columns.prepend(column("till", "收银台", 50, Kind::Number));
    return columns;
}

} // namespace lb
