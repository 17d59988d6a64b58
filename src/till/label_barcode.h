#pragma once

#include "core/decimal.h"

#include <QString>
#include <optional>

namespace lb {

// A label-scale barcode: 13 characters beginning with "22", the scale code in
// characters 3-7 and the label price in fen in characters 8-12; the check digit is not read.
struct LabelBarcode {
    QString scaleCode;  // without leading zeros: 00012 -> "12"
    Decimal price;      // yuan
};

bool isLabelBarcode(const QString &code);
// Throws ActionError when the code or price digits are not digits.
LabelBarcode parseLabelBarcode(const QString &code);

// Codes of goods weighed on the price-computing scale: digits only, below 1000.
bool isScaleCode(const QString &code);

} // namespace lb
