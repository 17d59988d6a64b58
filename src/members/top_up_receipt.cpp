/*
 * Lays out a finished top-up as receipt text, encodes it in GBK and sends the bytes to the
 * configured printer. Building the text needs no printer and no settings, so it can be used
 * separately from the sending.
 */
#include "members/top_up_receipt.h"

#include "core/action_error.h"
#include "core/gbk.h"
#include "core/texts.h"
#include "devices/raw_printer.h"
#include "devices/receipt_status.h"
#include "store/config_file.h"

namespace lb {

QByteArray buildTopUpReceipt(const TopUp &t)
{
    const QString crLf = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("          充值小票") + crLf;
    // No line break is added after the 32 signs: they fill a 32-column line, and a further CR LF
    // would leave an empty line before the time.
    text += QString(32, QLatin1Char('=')); // fills the line: the printer wraps
    text += QStringLiteral("充值时间：") + timeText(t.time) + crLf + crLf;
    text += QStringLiteral("会员卡号：") + t.card + crLf;
    text += QStringLiteral("会员姓名：") + t.name + crLf + crLf;
    text += QStringLiteral("充值金额：") + t.creditedText + QStringLiteral("元") + crLf;
    text += QStringLiteral("实收现金：") + t.receivedText + QStringLiteral("元") + crLf;
    text += QStringLiteral("赠送：") + t.bonus.toPlainText() + QStringLiteral("元") + crLf + crLf;
    // The first of the six line ends closes the balance line; the other five feed blank paper.
    text += QStringLiteral("余额：") + t.balance.toPlainText() + QStringLiteral("元") + crLf.repeated(6);
    return toGbk(text);
}

void printTopUpReceipt(const TopUp &topUp)
{
    QString printer;
    try {
        printer = ReadConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"));
    } catch (const ActionError &error) {
        // The top-up is already stored: an unreadable settings file costs only the paper.
        ReceiptStatus::instance().reportNotPrinted(error.text());
        return;
    }
    PrintRaw(printer, QStringLiteral("PaperFeed"), buildTopUpReceipt(topUp));
}

} // namespace lb
