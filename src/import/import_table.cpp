#include "import/import_table.h"

#include "core/action_error.h"
#include "members/member_list.h"
#include "members/member_register.h"
#include "products/product_changes.h"
#include "products/product_list_model.h"
#include "suppliers/supplier_register.h"
#include "suppliers/supplier_window.h"

#include <QHash>

namespace lb {
namespace {

QList<ImportField> fieldsOf(const QList<GridColumn> &columns, const QList<ImportField> &more)
{
    QList<ImportField> fields;
    for (const GridColumn &column : columns)
        fields << ImportField{column.field, column.caption};
    return fields + more;
}

// The headings shops' own files give the columns, beside the lists' captions.
QList<ImportField> withHeadings(QList<ImportField> fields, const QHash<QString, QStringList> &headings)
{
    for (ImportField &f : fields)
        f.headings = headings.value(f.field);
    return fields;
}

QList<ImportField> explained(QList<ImportField> fields, const QHash<QString, QString> &explanations)
{
    for (ImportField &f : fields)
        f.explanation = explanations.value(f.field);
    return fields;
}

QVariant productCell(const QString &field, const QString &text)
{
    return productCellValue(field, text);
}

QVariant supplierCell(const QString &field, const QString &text)
{
    return supplierCellValue(field, text);
}

ImportTable products()
{
    return {QStringLiteral("商品"), QStringLiteral("spxx"), QStringLiteral("id"),
            explained(withHeadings(fieldsOf(productListColumns(), {{QStringLiteral("cbj"), QStringLiteral("成本价")},
                                                         {QStringLiteral("scjj"), QStringLiteral("进价")},
                                                         {QStringLiteral("kc"), QStringLiteral("库存量")},
                                                         {QStringLiteral("zk"), QStringLiteral("折扣")}}),
                         {{QStringLiteral("id"), {QStringLiteral("条码"), QStringLiteral("条形码"), QStringLiteral("商品条码"),
                                                  QStringLiteral("货号"), QStringLiteral("商品编码")}},
                          {QStringLiteral("spmc"), {QStringLiteral("品名"), QStringLiteral("名称"), QStringLiteral("商品名")}},
                          {QStringLiteral("sj"), {QStringLiteral("售价"), QStringLiteral("零售价"), QStringLiteral("价格")}},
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

ImportTable members()
{
    return {QStringLiteral("会员"), QStringLiteral("hyxx"), QStringLiteral("id"),
            withHeadings(fieldsOf(memberListColumns(), {{QStringLiteral("jrrq"), QStringLiteral("入会日期")},
                                                        {QStringLiteral("jf"), QStringLiteral("上次积分")},
                                                        {QStringLiteral("mm"), QStringLiteral("密码")}}),
                         {{QStringLiteral("id"), {QStringLiteral("卡号"), QStringLiteral("会员号")}},
                          {QStringLiteral("mc"), {QStringLiteral("会员姓名"), QStringLiteral("名字")}},
                          {QStringLiteral("dh"), {QStringLiteral("手机"), QStringLiteral("手机号"), QStringLiteral("联系电话")}},
                          {QStringLiteral("zhje"), {QStringLiteral("储值余额"), QStringLiteral("卡内余额")}}}),
            &memberCellValue};
}

ImportTable suppliers()
{
    return {QStringLiteral("供货商"), QStringLiteral("ghsxx"), QStringLiteral("ghsmc"),
            fieldsOf(supplierListColumns(), {}), &supplierCell};
}

} // namespace

QString ImportTable::captionOf(const QString &field) const
{
    for (const ImportField &f : fields)
        if (f.field == field)
            return f.caption;
    return field;
}

const ImportTable &importTable(ImportKind kind)
{
    static const ImportTable tables[] = {products(), members(), suppliers()};
    return tables[int(kind)];
}

void checkRowWidth(const FileRow &row, int headerWidth)
{
    for (qsizetype i = row.cells.size() - 1; i >= headerWidth; --i)
        if (!row.cells[i].trimmed().isEmpty())
            throw ActionError(QStringLiteral("第%1行有%2列，多于标题行的%3列，请检查分隔符和引号。")
                                  .arg(row.line)
                                  .arg(i + 1)
                                  .arg(headerWidth));
}

QList<QVariant> rowValues(const ImportTable &table, const QStringList &mapping, const FileRow &row)
{
    QList<QVariant> values;
    for (qsizetype i = 0; i < mapping.size(); ++i) {
        if (mapping[i].isEmpty())
            continue;
        try {
            const QString text = row.cells.value(i);
            if (text.size() > kLongestImportedText)
                throw ActionError(QStringLiteral("超过%1个字，请缩短后再导入").arg(kLongestImportedText));
            values << table.cellValue(mapping[i], text);
        } catch (const ActionError &refused) {
            throw ActionError(QStringLiteral("“%1”：%2").arg(table.captionOf(mapping[i]), refused.text()));
        }
    }
    return values;
}

QStringList mappedFields(const ImportTable &table, const QStringList &mapping)
{
    QStringList fields;
    for (const QString &field : mapping) {
        if (field.isEmpty())
            continue;
        if (fields.contains(field))
            throw ActionError(QStringLiteral("“%1”对应了文件中的多列，请只选一列。").arg(table.captionOf(field)));
        fields << field;
    }
    if (!fields.contains(table.key))
        throw ActionError(QStringLiteral("请为“%1”选择文件中的一列。").arg(table.captionOf(table.key)));
    return fields;
}

} // namespace lb
