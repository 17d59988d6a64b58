#pragma once

#include <QByteArray>
#include <QString>

namespace lb {

// Receipts and the configuration file are in the GBK code page.
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

} // namespace lb
