/*
 * Builds the one table that tells an import how to fill `spxx`: the list's columns plus four more
 * fields, the other headings a file may use for them, short notes, and the function that converts
 * a cell. Cells go through productCellValue, which the grid's edits use too, so a file and a typed
 * value meet the same rules. The table is built on the first call and shared from then on.
 */
#include "products/product_import.h"

#include "products/product_changes.h"
#include "products/product_list_model.h"

namespace lb {
namespace {

QVariant productCell(const QString &field, const QString &text)
{
    return productCellValue(field, text);
}

ImportField more(const char *field, const char *caption)
{
    return {QLatin1String(field), QString::fromUtf8(caption), {}, {}};
}

ImportTable products()
{
    // The headings and notes are matched by stored field name, so a field renamed in
    // productListColumns() has to be renamed here as well.
    return {QStringLiteral("商品"), QStringLiteral("spxx"), QStringLiteral("id"),
            explained(withHeadings(importFields(productListColumns(), {more("cbj", "成本价"), more("scjj", "进价"),
                                                                       more("kc", "库存量"), more("zk", "折扣")}),
                                   {{QStringLiteral("id"),
                                     {QStringLiteral("条码"), QStringLiteral("条形码"), QStringLiteral("商品条码"),
                                      QStringLiteral("货号"), QStringLiteral("商品编码")}},
                                    {QStringLiteral("spmc"),
                                     {QStringLiteral("品名"), QStringLiteral("名称"), QStringLiteral("商品名")}},
                                    {QStringLiteral("sj"),
                                     {QStringLiteral("售价"), QStringLiteral("零售价"), QStringLiteral("价格")}},
                                    {QStringLiteral("kc"), {QStringLiteral("库存"), QStringLiteral("库存数量")}},
                                    {QStringLiteral("cbj"), {QStringLiteral("成本")}},
                                    {QStringLiteral("scjj"), {QStringLiteral("进货价"), QStringLiteral("采购价")}}}),
                      {{QStringLiteral("lbid"), QStringLiteral("1到14")},
                       {QStringLiteral("jf"), QStringLiteral("是/否：给会员积分")},
                       {QStringLiteral("cbj"), QStringLiteral("平均进价")},
                       {QStringLiteral("scjj"), QStringLiteral("最近一次的进货价")},
                       {QStringLiteral("zk"), QStringLiteral("是/否：给会员折扣")}}),
            &productCell};
}

} // namespace

const ImportTable &productImportTable()
{
    // Initialised once, even when threads race for it; the reference stays valid until the program
    // ends.
    static const ImportTable table = products();
    return table;
}

} // namespace lb
