#pragma once

#include <QString>

namespace lb {

// The machine's device settings kept in the configuration file (section "Set").
struct DeviceSettings {
    bool printReceipt = false; // sfdy
    QString printer;           // dayinji
    QString displayPort;       // kxcom
    QString scalePort;         // jjcom
    // Beyond the keys above, written only once set (a file without them stays as it is):
    bool numberAsBarcode = false; // xptm: the sale number also as a barcode, to scan for a return
    QString returnLimit;          // thxe: the largest return without a receipt by a non-administrator; empty: none
};

// The receipt's header and footer lines kept in prt.
struct ReceiptTexts {
    QString bt1, bt2, foot1, foot2;
};

// Reads the keys from the configuration file. Throws ActionError.
DeviceSettings readDeviceSettings();

// Saves both in one go: the prt texts in one transaction that is committed only once the
// configuration file has been rewritten, so that a file that cannot be written leaves
// the file and prt as they were. Throws ActionError naming the file or with the
// database's text.
void savePrintSettings(const DeviceSettings &devices, const ReceiptTexts &texts);

} // namespace lb
