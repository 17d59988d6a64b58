#pragma once

#include "reports/report_queries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace lb {

// One result field of a whole-shop report: its name, the expression it is selected by
// (empty: the column of that name) and whether it is a number (numeric text on the server).
struct ShopField {
    QString name;
    QString expression;
    bool number = false;
};

// A report over the shop server's record tables, across all tills: its fields ("till"
// first), its filters as conditions with bound values, and the order it is read in,
// which is unique (time, till, the till's store, then the row's own key) so that it is
// read page by page after the last row read, along an index.
struct ShopReportQuery {
    QString table;
    QList<ShopField> fields;
    QStringList order;
    QStringList conditions;
    QVariantList values;
};

// The three reports of the reports window over the whole shop, with the same filters as
// salesJournalQuery, productSalesQuery and shiftReportQuery.
ShopReportQuery shopSalesJournalQuery(const TimeBounds &bounds, const QString &member, const QString &operatorName,
                                      bool otherPayments = false);
ShopReportQuery shopProductSalesQuery(const TimeBounds &bounds, const QString &operatorName, const QString &productCode,
                                      std::optional<int> category);
ShopReportQuery shopShiftReportQuery(const TimeBounds &bounds, bool otherPayments = false);

} // namespace lb
