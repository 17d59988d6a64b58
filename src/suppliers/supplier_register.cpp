/*
 * Reads and writes the supplier table ghsxx, addressing single rows by rowid. Added and imported
 * texts share one cell rule, and failures reach the caller as exceptions.
 */
#include "suppliers/supplier_register.h"

#include "core/action_error.h"
#include "store/store.h"

namespace lb {

QString supplierCellValue(const QString &field, const QString &cell)
{
    const QString text = cell.trimmed();
    // Only the name is required; the other fields may be empty after trimming.
    if (field == QLatin1String("ghsmc") && text.isEmpty())
        throw ActionError(QStringLiteral("请输入供货商名称！"));
    return text;
}

void addSupplier(const SupplierTexts &s)
{
    // The arguments are evaluated before the statement runs, so an empty name throws with nothing
    // inserted.
    Store::run(QStringLiteral("INSERT INTO ghsxx (ghsmc, lxr, lxdh, lxdz, bz) VALUES (?, ?, ?, ?, ?)"),
               {supplierCellValue(QStringLiteral("ghsmc"), s.ghsmc), s.lxr.trimmed(), s.lxdh.trimmed(), s.lxdz.trimmed(),
                s.bz.trimmed()});
}

void writeSupplier(const QVariant &rowid, const SupplierTexts &s)
{
    Store::run(QStringLiteral("UPDATE ghsxx SET ghsmc = ?, lxr = ?, lxdh = ?, lxdz = ?, bz = ? WHERE rowid = ?"),
               {s.ghsmc, s.lxr, s.lxdh, s.lxdz, s.bz, rowid});
}

void deleteSupplier(const QVariant &rowid)
{
    Store::run(QStringLiteral("DELETE FROM ghsxx WHERE rowid = ?"), {rowid});
}

QStringList supplierNames()
{
    QStringList names;
    QSqlQuery query = Store::run(QStringLiteral("SELECT ghsmc FROM ghsxx ORDER BY rowid"));
    while (Store::next(query))
        names << query.value(0).toString();
    return names;
}

// The window reads `rid` back from the model to tell which row to update or delete.
QString supplierListQuery()
{
    return QStringLiteral("SELECT rowid AS rid, ghsmc, lxr, lxdh, lxdz, bz FROM ghsxx ORDER BY rowid");
}

} // namespace lb
