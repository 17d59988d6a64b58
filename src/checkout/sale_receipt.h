#pragma once

#include "core/decimal.h"
#include "store/shop_settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace lb {

class Sale;

// The checkout's amount texts as they stand when the sale is settled.
struct ReceiptAmounts {
    QString due;      // Edit5
    QString discount; // Edit2
    QString cash;     // Edit1
    QString change;   // Edit3
};

// One line of the sale as the receipt prints it.
struct SaleReceiptLine {
    QString name;     // spmc
    Decimal price;    // dj
    Decimal quantity; // sl
    Decimal rate;     // dzl
    Decimal amount;   // zhje
};

// A promotion the sale took, as the receipt names it under the lines.
struct ReceiptPromotion {
    QString name;
    Decimal saving;
};

// The receipt document in GBK for a 32-column printer: header (bt1, bt2, sale number,
// time, column heading), the lines, the promotions taken (none: not a byte), the totals,
// foot1 and foot2, and the drawer pulse; with `numberAsBarcode` the sale number also as
// a barcode under the time, for a return.
QByteArray buildSaleReceipt(const ShopSettings &prt, const QString &saleNumber, const QDateTime &now,
                            const QList<SaleReceiptLine> &lines, const ReceiptAmounts &amounts, bool numberAsBarcode = false,
                            const QList<ReceiptPromotion> &promotions = {});

// A printed receipt as printed again: "（重打）" on a line of its own under the title
// (bt1), and no drawer pulse, the money having been taken already.
QByteArray reprintedReceipt(const QByteArray &printed);

// The receipt with lines of its own under the title (bt1): what kind of receipt it is.
QByteArray markedUnderTitle(const QByteArray &receipt, const QStringList &marks);

// Builds the sale receipt from prt, the sale's number and lines and the amounts, marked
// under the title with `marks` when there are any, and sends it to the printer named by
// dayinji under the document name "PaperFeed". The printing result is ignored; returns
// the document sent. Throws ActionError on a database error.
QByteArray PrintSaleReceipt(Sale &sale, const ReceiptAmounts &amounts, const QStringList &marks = {});

} // namespace lb
