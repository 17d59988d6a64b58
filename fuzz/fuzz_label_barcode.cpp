// Codes typed or scanned at the till: label-scale barcodes carry a scale code and a
// price, codes below 1000 are weighed goods. Any text must be told apart and read
// without a crash; a label barcode either reads or is refused with a message.
#include "core/action_error.h"
#include "till/label_barcode.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).trimmed();
    (void)lb::isScaleCode(code);
    if (!lb::isLabelBarcode(code))
        return 0;
    try {
        const lb::LabelBarcode label = lb::parseLabelBarcode(code);
        // Five digits each: a scale code up to 99999, a price up to 999.99.
        if (label.scaleCode.isEmpty() || label.scaleCode.size() > 5 || label.price.sign() < 0
            || label.price > lb::Decimal(1000))
            std::abort();
    } catch (const lb::ActionError &) {
    }
    return 0;
}
