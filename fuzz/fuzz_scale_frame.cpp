// Bytes from the price-computing scale's serial line: whatever arrives, the weight text
// is at most five characters and reads as grams or as a failed weighing.
#include "core/decimal.h"
#include "devices/scale.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reading(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = lb::Scale::weightTextOf(reading);
    if (text.size() > 5 || text.contains(QChar(u'\0')))
        std::abort();
    (void)lb::Decimal::parse(text);
    return 0;
}
