#pragma once

#include <QByteArray>
#include <QString>

namespace lb {

// A sale number as an ESC/POS Code 128 barcode (GS k, function B), centred, 60 dots high,
// two dots a module, with no printed text beneath (the number is printed above it):
// its letters in code set B, its digits in pairs in code set C, which keeps a number like
// XS14072415300010 within a 58 mm receipt's 384 dots. Printable ASCII only; other
// characters are left out.
QByteArray code128Barcode(const QString &text);

} // namespace lb
