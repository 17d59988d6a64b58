#include "suppliers/supplier_register.h"

#include "core/action_error.h"
#include "store/store.h"

namespace lb {

void addSupplier(const SupplierTexts &s)
{
    if (s.ghsmc.trimmed().isEmpty())
        throw ActionError(QStringLiteral("请输入供货商名称！"));
    Store::run(QStringLiteral("INSERT INTO ghsxx (ghsmc, lxr, lxdh, lxdz, bz) VALUES (?, ?, ?, ?, ?)"),
               {s.ghsmc.trimmed(), s.lxr.trimmed(), s.lxdh.trimmed(), s.lxdz.trimmed(), s.bz.trimmed()});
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

QString supplierListQuery()
{
    return QStringLiteral("SELECT rowid AS rid, ghsmc, lxr, lxdh, lxdz, bz FROM ghsxx ORDER BY rowid");
}

} // namespace lb
