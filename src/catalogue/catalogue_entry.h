#pragma once

#include <QString>

namespace lb {

// The login's one attempt to reach the catalogue server. No connection configured:
// the catalogue flag becomes "N" silently. Configured but failing: the message
// "网络不通，您将失去商品自动更新功能，请联系管理员！" and flag "N".
void attemptCatalogueConnectionAtLogin();

// Run when the till window is shown: when the catalogue is in use, opens the till's
// catalogue connection, sends the queued products, fills in placeholder names.
// Returns the text for status panel 3, empty when the catalogue is not in use.
QString synchroniseCatalogue();

} // namespace lb
