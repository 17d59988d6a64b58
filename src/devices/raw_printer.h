#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lb {

// Sends the bytes unchanged to the named print queue as one raw job. False, without a
// message, for an empty name, an unknown queue or a refusal.
bool PrintRaw(const QString &printerName, const QString &documentName, const QByteArray &data);

// The print queues the settings window offers.
QStringList printerNames();

} // namespace lb
