// Codes typed or scanned at the till: label-scale barcodes carry a scale code and a
// price or a weight, codes below 1000 are weighed goods. Any text must be told apart and
// read without a crash; a label barcode either reads or is refused with a message.
#include "core/action_error.h"
#include "store/label_rule.h"
#include "till/label_barcode.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

// The built-in rule and a scale's 18-digit weight label whose check digit is read.
QList<lb::LabelRule> shopRules()
{
    lb::LabelRule weight;
    weight.id = 1;
    weight.prefixes = {20, 21};
    weight.codeLength = 18;
    weight.pluLength = 6;
    weight.valueStart = 9;
    weight.valueLength = 9;
    weight.value = lb::LabelRule::Value::Weight;
    weight.valueDecimals = 3;
    weight.checkDigit = true;
    return {weight};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<lb::LabelRule> rules = shopRules();
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).trimmed();
    (void)lb::isScaleCode(code);
    const lb::LabelRule *rule = lb::labelRuleFor(rules, code);
    if (!rule)
        return 0;
    try {
        const lb::LabelBarcode label = lb::readLabelBarcode(*rule, code);
        // A scale code of at most its digits, a value of at most its digits below a million.
        if (label.scaleCode.isEmpty() || label.scaleCode.size() > rule->pluLength || label.value.sign() < 0
            || label.value >= lb::Decimal(1000000))
            std::abort();
    } catch (const lb::ActionError &) {
    }
    return 0;
}
