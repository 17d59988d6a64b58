/*
 * Describes the supplier register once for two users: the grid shows these columns, and the import
 * derives its fields from the same list.
 */
#include "suppliers/supplier_list.h"

#include "suppliers/supplier_register.h"

namespace lb {
namespace {

GridColumn editable(const char *field, const char *caption, int width, Footer footer = Footer::None)
{
    GridColumn column{QLatin1String(field), QString::fromUtf8(caption), width};
    column.footer = footer;
    column.editable = true;
    return column;
}

// Imported cells thus pass the same trimming and empty-name check as a supplier added by hand.
QVariant supplierCell(const QString &field, const QString &text)
{
    return supplierCellValue(field, text);
}

} // namespace

QList<GridColumn> supplierListColumns()
{
    return {editable("ghsmc", "供货商名称", 140), editable("lxr", "联系人", 80, Footer::Count),
            editable("lxdh", "联系电话", 100), editable("lxdz", "联系地址", 180), editable("bz", "备注", 120)};
}

const ImportTable &supplierImportTable()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const ImportTable table{QStringLiteral("供货商"), QStringLiteral("ghsxx"), QStringLiteral("ghsmc"),
                                   importFields(supplierListColumns(), {}), &supplierCell};
    return table;
}

} // namespace lb
