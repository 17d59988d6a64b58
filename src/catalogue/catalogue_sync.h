#pragma once

#include "catalogue/catalogue_server.h"

#include <QStringList>

namespace lb {

// Sends every product queued in spxx2 to lb_upsp, in the order read, and empties spxx2
// only once all were sent; throws ActionError (spxx2 keeps its rows, rows already sent
// stay on the server).
void sendQueuedProducts(const CatalogueConnection &catalogue);

// The local products still named exactly "商品", waiting for their catalogue data.
QStringList placeholderProductIds();

// Gives local products named exactly "商品" the name, size/model, unit and origin of
// their barcode's catalogue row; products the catalogue does not know keep the
// placeholder. Throws ActionError; products updated before a failure stay updated.
void fillInPlaceholderProducts(const CatalogueConnection &catalogue);

} // namespace lb
