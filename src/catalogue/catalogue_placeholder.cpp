// Link placeholder until the catalogue server and the new product dialog land; delete with them.
#include "catalogue/catalogue_entry.h"
#include "catalogue/new_product_dialog.h"

namespace lb {
void attemptCatalogueConnectionAtLogin() {}
QString synchroniseCatalogue() { return {}; }
NewProductDialog::NewProductDialog(Sale &sale, QWidget *parent) : QDialog(parent), sale_(sale) {}
int NewProductDialog::openFor(const QString &) { return Rejected; }
} // namespace lb
