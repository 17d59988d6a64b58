#pragma once

#include "checkout/sale_returns.h"

#include <optional>

namespace lb {

// A till and its store, as the shop server tells sales apart.
struct TillAndStore {
    int till = 0; // 0: a till on its own
    // The store's origin; empty but never null, which the store would bind as NULL.
    QString origin = QStringLiteral("");
};

// This till as the shop server knows it; till 0 without a shop server.
TillAndStore thisTill();

// Another till's sale on the shop server, the latest when several tills have used the
// number; nullopt without a shop server or when no till has it. A return found under the
// number is refused. Throws ActionError when the server cannot be asked.
std::optional<OriginalSale> findOnShopServer(const QString &number, const TillAndStore &self);

// What the other tills have taken back of the sale, added to its lines and its stored
// value given back. Without a shop server nothing is added; a server that cannot be
// asked throws ActionError for another till's sale and adds nothing for one of this till.
void addOtherTillsReturns(OriginalSale &sale, const TillAndStore &self);

} // namespace lb
