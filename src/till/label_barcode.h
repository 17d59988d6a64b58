#pragma once

#include "core/decimal.h"
#include "store/label_rule.h"

#include <QString>
#include <optional>

namespace lb {

// What a label-scale barcode carries, read by the rule that takes it.
struct LabelBarcode {
    QString scaleCode; // without leading zeros: 00012 -> "12"
    LabelRule::Value kind = LabelRule::Value::Price;
    Decimal value; // the label's price in yuan, or the weight in kilograms
};

// Throws ActionError when the scale code or the value are not digits, or when the rule
// wants the check digit and it is wrong: a misread label is never sold at a wrong price.
LabelBarcode readLabelBarcode(const LabelRule &rule, const QString &code);

// The quantity a label sells of a product at `price` (its sj): the label's price divided
// by it (not rounded), or the weight. Throws ActionError for a price label of a product
// priced 0.
Decimal labelQuantity(const LabelBarcode &label, const Decimal &price);

// The check digit of GS1 codes (EAN-13 and the scales' 18-digit codes): weights 3 and 1
// from the digit before it leftwards. None when a character is not a digit.
std::optional<int> eanCheckDigit(QStringView digitsBeforeIt);

// Codes of goods weighed on the price-computing scale: digits only, below 1000.
bool isScaleCode(const QString &code);

} // namespace lb
