/*
 * Builds the column lists that the stock grids' models are made with: field name, caption, width
 * and, where given, alignment and footer. Entry and movement lists share one block of product
 * columns, so a change there shows in both. Order matters to the tabs, which name their grid's key
 * column by position, counting 序号 as 0.
 */
#include "stock/stock_columns.h"

namespace lb {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A stock line's product, price and amounts, as the entry and the movement lists show them.
QList<GridColumn> productLineColumns(int nameWidth)
{
    // Only the quantity and the line total are summed; adding up unit prices would tell nothing.
    // The name column carries the row count instead.
    return {
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 110},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), nameWidth, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("sj"), QStringLiteral("零售价"), 60, kRight},
        {QStringLiteral("dj"), QStringLiteral("进货价"), 60, kRight},
        {QStringLiteral("ggxh"), QStringLiteral("规格"), 60},
        {QStringLiteral("dw"), QStringLiteral("单位"), 40},
        {QStringLiteral("lbid"), QStringLiteral("类别"), 40, Qt::AlignCenter},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, kRight, Footer::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 80, kRight, Footer::Sum},
    };
}

} // namespace

QList<GridColumn> stockListColumns()
{
    // The product code is called id here but spid in the line lists, so code reading a value by
    // field name must use the right one for its list.
    return {
        {QStringLiteral("id"), QStringLiteral("商品编号"), 110},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("sj"), QStringLiteral("单价"), 60, kRight},
        {QStringLiteral("ggxh"), QStringLiteral("规格"), 60},
        {QStringLiteral("dw"), QStringLiteral("单位"), 40},
        {QStringLiteral("lbid"), QStringLiteral("类别"), 40, Qt::AlignCenter},
        {QStringLiteral("kc"), QStringLiteral("库存量"), 60, kRight, Footer::Sum},
        {QStringLiteral("cbj"), QStringLiteral("成本价"), 60, kRight},
        {QStringLiteral("cbje"), QStringLiteral("成本金额"), 80, kRight, Footer::Sum},
        {QStringLiteral("kcje"), QStringLiteral("销售金额"), 80, kRight, Footer::Sum},
    };
}

QList<GridColumn> stockEntryColumns()
{
    return productLineColumns(160);
}

QList<GridColumn> documentColumns()
{
    // The id must stay first, as the document tab sets key column 1, and it must keep its name,
    // which that tab reads on a double-click. The amounts have no sum footer here.
    return {
        {QStringLiteral("id"), QStringLiteral("进货单号"), 110},
        {QStringLiteral("ghsname"), QStringLiteral("供货商"), 140, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("yfje"), QStringLiteral("应付金额"), 80, kRight},
        {QStringLiteral("sfje"), QStringLiteral("实付金额"), 80, kRight},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, kRight},
        {QStringLiteral("czy"), QStringLiteral("操作人"), 70},
        {QStringLiteral("jhrq"), QStringLiteral("日期"), 90, Qt::AlignCenter},
    };
}

QList<GridColumn> movementColumns()
{
    // The type goes in front of the shared block and moves each of its columns one place right:
    // spid lands at 2, which is the key column MovementTab sets. With the nine shared columns and
    // the three added after them the list has 13.
    QList<GridColumn> columns{{QStringLiteral("djlx"), QStringLiteral("类型"), 50, Qt::AlignCenter}};
    columns += productLineColumns(140);
    columns += QList<GridColumn>{
        {QStringLiteral("ghs"), QStringLiteral("供货商"), 100},
        {QStringLiteral("jhrq"), QStringLiteral("日期"), 90, Qt::AlignCenter},
        {QStringLiteral("jhid"), QStringLiteral("进货单号"), 110},
    };
    return columns;
}

} // namespace lb
