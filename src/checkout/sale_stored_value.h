#pragma once

#include "core/decimal.h"
#include "shop_server/stored_value.h"

#include <optional>

namespace lb {

struct SelectedMember;

// The stored value a sale pays, taken from the card on the shop server before the sale
// is posted (a return's negative payment put back on it); nullopt on a till without a
// shop server or a sale that pays none. A refusal
// throws ActionError with its text and takes nothing, so that the checkout stays open for
// cash or card.
std::optional<StoredValueMove> takeSaleStoredValue(const SelectedMember &member, const Decimal &stored);

} // namespace lb
