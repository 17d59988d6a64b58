#pragma once

#include <QString>

namespace lb {

class Sale;

// The checkout's amount texts as they stand when the sale is settled.
struct ReceiptAmounts {
    QString due;      // Edit5
    QString discount; // Edit2
    QString cash;     // Edit1
    QString change;   // Edit3
};

// Builds the sale receipt from prt, the sale's number and lines and the amounts, and
// sends it to the printer named by dayinji under the document name "PaperFeed".
// The printing result is ignored. Throws ActionError on a database error.
void PrintSaleReceipt(Sale &sale, const ReceiptAmounts &amounts);

} // namespace lb
