#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace lb {

// One supplier's five texts.
struct SupplierTexts {
    QString ghsmc; // name
    QString lxr;   // contact person
    QString lxdh;  // telephone
    QString lxdz;  // address
    QString bz;    // remarks
};

// A supplier's text as the register keeps it: trimmed; an empty name is refused with
// "请输入供货商名称！" (ActionError).
QString supplierCellValue(const QString &field, const QString &cell);

// Appends a supplier with the trimmed texts; an empty name is refused with
// "请输入供货商名称！" (ActionError, nothing written).
void addSupplier(const SupplierTexts &supplier);

// Writes an edited supplier back over the row with this rowid.
void writeSupplier(const QVariant &rowid, const SupplierTexts &supplier);

void deleteSupplier(const QVariant &rowid);

// Every registered name, in table order, once per row.
QStringList supplierNames();

// Every supplier in table order, with its rowid as `rid`, for the register's grid.
QString supplierListQuery();

} // namespace lb
