#pragma once

#include "core/decimal.h"

#include <QString>
#include <optional>

namespace lb {

// The store-wide discount rate typed in the box: a decimal number (1 = none, 0.9 = 10 %
// off; any factor up to the typed range); none for a text that is not one (empty, ".",
// "1.2.3"). A factor beyond the typed range throws ActionError.
std::optional<Decimal> parseStoreDiscount(const QString &text);

// Stores the rate in prt.zk, creating the row when there is none. A rate of 0 or less
// would make prices free or negative: refused, nothing stored. Throws ActionError.
void saveStoreDiscount(const Decimal &rate);

} // namespace lb
