// Link placeholder until printing, receipts and the handover land; delete with them.
#include "checkout/sale_receipt.h"
#include "devices/raw_printer.h"
#include "shift/shift_handover.h"

namespace lb {
bool PrintRaw(const QString &, const QString &, const QByteArray &) { return false; }
QStringList printerNames() { return {}; }
void PrintSaleReceipt(Sale &, const ReceiptAmounts &) {}
void runShiftHandover() {}
} // namespace lb
