/*
 * Runs a handover from start to finish: totals the shift, stores it, then prints. The handover
 * time is taken once, so the record and the receipt carry the same one.
 */
#include "shift/shift_handover.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "core/texts.h"
#include "devices/raw_printer.h"
#include "shift/handover_receipt.h"
#include "shift/shift_totals.h"
#include "store/config_file.h"
#include "ui/widget_helpers.h"

namespace lb {

std::optional<ShiftTotals> runShiftHandover()
{
    // Read first, so an error here comes before anything is stored.
    const QString printer = ReadConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"));
    std::optional<ShiftTotals> totals;
    {
        // The inner block ends the busy cursor before a message can appear.
        const BusyCursor busy;
        totals = totalShift(session().currentOperator, timeText(Clock::now()));
    }
    if (!totals) {
        dialogs().message(QStringLiteral("您还没有收银记录！"));
        return std::nullopt;
    }
    storeHandover(*totals);
    // A missing printer loses only the paper copy: the record is stored.
    PrintRaw(printer, QStringLiteral("PaperFeed"), buildHandoverReceipt(*totals));
    return totals;
}

QString handoverSummary(const ShiftTotals &totals)
{
    return QStringLiteral("已交班：%1 笔，合计 %2 元").arg(totals.saleCount).arg(totals.received.toPlainText());
}

} // namespace lb
