#include "checkout/receipt_barcode.h"

namespace lb {
namespace {

const QByteArray kCentre("\x1b\x61\x01", 3);
const QByteArray kLeft("\x1b\x61\x00", 3);
const QByteArray kHeight("\x1d\x68\x3c", 3);      // GS h 60
const QByteArray kModuleWidth("\x1d\x77\x02", 3); // GS w 2
const QByteArray kNoText("\x1d\x48\x00", 3);      // GS H 0

// The data of GS k 73: "{B" letters, then "{C" and each pair of digits as one byte.
QByteArray code128Data(const QByteArray &ascii)
{
    qsizetype digitsFrom = ascii.size();
    while (digitsFrom > 0 && ascii[digitsFrom - 1] >= '0' && ascii[digitsFrom - 1] <= '9')
        --digitsFrom;
    // An odd count of digits leaves the first of them to code set B.
    if ((ascii.size() - digitsFrom) % 2 == 1)
        ++digitsFrom;
    QByteArray data = "{B";
    for (qsizetype i = 0; i < digitsFrom; ++i)
        data += ascii[i] == '{' ? QByteArray("{{") : QByteArray(1, ascii[i]);
    if (digitsFrom < ascii.size()) {
        data += "{C";
        for (qsizetype i = digitsFrom; i + 1 < ascii.size(); i += 2)
            data += char((ascii[i] - '0') * 10 + (ascii[i + 1] - '0'));
    }
    return data;
}

} // namespace

QByteArray code128Barcode(const QString &text)
{
    QByteArray ascii;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            ascii += char(c.unicode());
    const QByteArray data = code128Data(ascii).left(255);
    return kCentre + kHeight + kModuleWidth + kNoText + QByteArray("\x1d\x6b\x49", 3) + char(data.size()) + data + "\r\n"
           + kLeft;
}

} // namespace lb
