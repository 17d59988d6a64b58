#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lb {

// Sends the bytes unchanged to the named print queue as one raw job. False, without a
// message box, for an empty name, an unknown queue, a refusal or a print service that
// is not running or does not answer within a few seconds; ReceiptStatus tells the till.
bool PrintRaw(const QString &printerName, const QString &documentName, const QByteArray &data);

// The print queues the settings window offers.
QStringList printerNames();

} // namespace lb
