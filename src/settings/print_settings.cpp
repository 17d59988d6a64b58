/*
 * Moves the device settings between a struct and the configuration file, and writes the receipt
 * texts to prt. Reading is a plain key-by-key copy. Saving checks the return limit first, then
 * updates prt inside a transaction, rewrites the file and commits last.
 */
#include "settings/print_settings.h"

#include "core/action_error.h"
#include "core/decimal.h"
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
    s.numberAsBarcode = configFlagIsYes(ReadConfigValue(kSection, QStringLiteral("xptm")));
    s.returnLimit = ReadConfigValue(kSection, QStringLiteral("thxe"));
    return s;
}

void savePrintSettings(const DeviceSettings &devices, const ReceiptTexts &texts)
{
    // Checked before anything is written. Empty passes and means no limit, "0" passes too, while
    // "-5" and "abc" are refused.
    const QString limit = devices.returnLimit.trimmed();
    if (!limit.isEmpty() && (!Decimal::parse(limit) || Decimal::parse(limit)->sign() < 0))
        throw ActionError(QStringLiteral("无小票退货上限必须是不小于0的数字！"));
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("sfdy"), devices.printReceipt ? QStringLiteral("-1") : QStringLiteral("0")},
        {QStringLiteral("dayinji"), devices.printer},
        {QStringLiteral("kxcom"), devices.displayPort},
        {QStringLiteral("jjcom"), devices.scalePort},
    };
    // The keys of the counter's later features go into the file once they are used.
    if (devices.numberAsBarcode || !ReadConfigValue(kSection, QStringLiteral("xptm")).isEmpty())
        values.append({QStringLiteral("xptm"), devices.numberAsBarcode ? QStringLiteral("-1") : QStringLiteral("0")});
    // With "50" in the file, an emptied box must still be written, or the old limit would stay in
    // force.
    if (!limit.isEmpty() || !ReadConfigValue(kSection, QStringLiteral("thxe")).isEmpty())
        values.append({QStringLiteral("thxe"), limit});
    Transaction transaction;
    // The UPDATE below has no WHERE and would change nothing in an empty table.
    ensureShopSettingsRow();
    Store::run(QStringLiteral("UPDATE prt SET bt1 = ?, bt2 = ?, foot1 = ?, foot2 = ?"),
               {texts.bt1, texts.bt2, texts.foot1, texts.foot2});
    WriteConfigValues(kSection, values);
    // If the file cannot be written, the exception skips this line and the prt change is not
    // committed.
    transaction.commit();
}

} // namespace lb
