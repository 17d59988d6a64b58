#pragma once

#include "core/decimal.h"

#include <QString>
#include <optional>

namespace lb {

// The first row of prt; a column without value is "not set".
struct ShopSettings {
    std::optional<QString> bt1, bt2, foot1, foot2;
    std::optional<Decimal> zk; // store-wide discount rate
    std::optional<Decimal> jf; // points rate
};

// Throws ActionError on a database error or a rate that is not a number.
ShopSettings readShopSettings();

// The two rates alone, as readShopSettings reads them (either not a number throws): what
// every scan and every posting needs, without the receipt's texts.
struct ShopRates {
    std::optional<Decimal> zk; // store-wide discount rate
    std::optional<Decimal> jf; // points rate
};
ShopRates readShopRates();

// Adds the row, its columns without value, when prt has none, so that the first save of
// a setting has a row to change. Throws ActionError.
void ensureShopSettingsRow();

} // namespace lb
