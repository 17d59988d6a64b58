// Placeholders so that the program links while the pieces are built on their branches.
#include "catalogue/catalogue_entry.h"
#include "catalogue/new_product_dialog.h"
#include "checkout/checkout_dialog.h"
#include "checkout/sale_receipt.h"
#include "devices/customer_display.h"
#include "devices/raw_printer.h"
#include "devices/scale.h"
#include "shift/shift_handover.h"

#include <QSerialPort>

namespace lb {
CustomerDisplay::CustomerDisplay() = default;
CustomerDisplay::~CustomerDisplay() = default;
// Yields an empty byte array for any text and kind.
QByteArray CustomerDisplay::frame(const QString &, Kind) { return {}; }
void CustomerDisplay::show(const QString &, const QString &, Kind) {}
Scale::Scale(QObject *parent) : QObject(parent) {}
Scale::~Scale() = default;
// Calls the callback exactly once, before returning a default Weighing. The callback must hold a
// function, since calling an empty std::function throws std::bad_function_call.
Weighing Scale::weigh(const QString &, const std::function<void()> &w) { w(); return {}; }
QString Scale::weightTextOf(const QByteArray &) { return {}; }
// Hands the port name back unchanged, with no mapping to a device path.
QString serialDevicePath(const QString &p) { return p; }
// Reports failure for any job, so a caller sees that nothing was printed.
bool PrintRaw(const QString &, const QString &, const QByteArray &) { return false; }
QStringList printerNames() { return {}; }
void PrintSaleReceipt(Sale &, const ReceiptAmounts &) {}
CheckoutDialog::CheckoutDialog(Sale &sale, QWidget *parent) : QDialog(parent), sale_(sale) {}
void runShiftHandover() {}
void attemptCatalogueConnectionAtLogin() {}
QString synchroniseCatalogue() { return {}; }
NewProductDialog::NewProductDialog(Sale &sale, QWidget *parent) : QDialog(parent), sale_(sale) {}
// Returns Rejected without opening the dialog, which callers see as a cancelled entry.
int NewProductDialog::openFor(const QString &) { return Rejected; }
} // namespace lb
