#pragma once

#include "promotions/promotion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lb {

// The promotions as a spreadsheet holds them: one row per promotion, every field an
// import needs to make it again, in the words the window uses (kinds by name, 是/否, days
// as yyyy-MM-dd, weekdays as "一三五", product codes between commas).
struct PromotionSheetField {
    QString field; // the store's column
    QString caption;
};
const QList<PromotionSheetField> &promotionSheetFields();
QStringList promotionSheetCaptions();
QList<QList<QVariant>> promotionSheetRows(const QList<Promotion> &promotions);

// One cell of a sheet's row as a value promotionFromSheet takes; ActionError with the
// reason for a cell no promotion can hold. An empty 编号 is a null value.
QVariant promotionCellValue(const QString &field, const QString &text);
// `start` with the given fields (values in their order, as promotionCellValue made them).
Promotion promotionFromSheet(const QStringList &fields, const QList<QVariant> &values, Promotion start = {});

} // namespace lb
