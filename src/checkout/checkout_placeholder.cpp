// Link placeholder until the checkout dialog lands; delete with it.
#include "checkout/checkout_dialog.h"

namespace lb {
CheckoutDialog::CheckoutDialog(Sale &sale, QWidget *parent) : QDialog(parent), sale_(sale) {}
} // namespace lb
