/*
 * Reads and writes the settings of the printing tab, which live in two places: the receipt texts
 * in table prt, the device settings as text values in the configuration file. Saving covers both
 * within one database transaction.
 */
#include "settings/print_settings.h"

#include "store/config_file.h"
#include "store/shop_settings.h"
#include "store/store.h"

namespace lb {
namespace {

const QString kSection = QStringLiteral("Set");

} // namespace

DeviceSettings readDeviceSettings()
{
    DeviceSettings s;
    s.printReceipt = configFlagIsYes(ReadConfigValue(kSection, QStringLiteral("sfdy")));
    s.printer = ReadConfigValue(kSection, QStringLiteral("dayinji"));
    s.displayPort = ReadConfigValue(kSection, QStringLiteral("kxcom"));
    s.scalePort = ReadConfigValue(kSection, QStringLiteral("jjcom"));
    return s;
}

void savePrintSettings(const DeviceSettings &devices, const ReceiptTexts &texts)
{
    Transaction transaction;
    // The UPDATE has no WHERE and would change nothing in an empty table, so the row has to exist
    // first.
    ensureShopSettingsRow();
    Store::run(QStringLiteral("UPDATE prt SET bt1 = ?, bt2 = ?, foot1 = ?, foot2 = ?"),
               {texts.bt1, texts.bt2, texts.foot1, texts.foot2});
    // The switch is stored as "-1" or "0" and read back through configFlagIsYes(). A throw here
    // skips the commit below.
    WriteConfigValues(kSection, {
                                    {QStringLiteral("sfdy"), devices.printReceipt ? QStringLiteral("-1") : QStringLiteral("0")},
                                    {QStringLiteral("dayinji"), devices.printer},
                                    {QStringLiteral("kxcom"), devices.displayPort},
                                    {QStringLiteral("jjcom"), devices.scalePort},
                                });
    transaction.commit();
}

} // namespace lb
