#pragma once

#include <QDate>
#include <QString>

namespace lb {

// What the cleanup removes besides the sales of the period.
struct CleanupChoice {
    QDate from, to;         // the sales from `from` 00:00:00 through `to` 23:59:59
    bool products = false;  // "商品信息": spxx, jhd, jhsp, jhsp2, posxssp
    bool shifts = false;    // "交班信息": jbbb
    bool members = false;   // "会员信息": hyxx, jfdf, czxf
    bool zeroStock = false; // "库存清零": every product's stock to 0 (moot with products)
};

// Runs the whole cleanup in one transaction: it lands whole or not at all. Operators,
// shop settings, member categories, suppliers and products waiting for upload are kept.
// Throws ActionError with the database's text.
void cleanUpStore(const CleanupChoice &choice);

} // namespace lb
