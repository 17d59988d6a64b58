#include "shift/shift_totals.h"

#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/shift_record.h"
#include "store/store.h"

namespace lb {

std::optional<ShiftTotals> totalShift(const QString &operatorName, const QString &handoverTime)
{
    std::optional<ShiftTotals> totals = recordedShift(operatorName);
    if (totals)
        totals->handoverTime = handoverTime;
    return totals;
}

void storeHandover(const ShiftTotals &t)
{
    // Blocks without rows are stored as NULL.
    const auto whole = [](const std::optional<GoodsTotals> &g, Decimal GoodsTotals::*field) {
        return g ? wholeFigure((*g).*field).toVariant() : QVariant();
    };
    const auto topUp = [&t](Decimal TopUpTotals::*field) {
        return t.topUps ? ((*t.topUps).*field).toVariant() : QVariant();
    };
    static const RecordedInsert handoverRow(
        QStringLiteral("jbbb"),
        {QStringLiteral("czy"), QStringLiteral("kbdate"), QStringLiteral("jbdate"), QStringLiteral("jybs"),
         QStringLiteral("jyje"), QStringLiteral("jyxj"), QStringLiteral("jyylk"), QStringLiteral("xsspsl"),
         QStringLiteral("xsspje"), QStringLiteral("thspsl"), QStringLiteral("thspje"), QStringLiteral("hycz"),
         QStringLiteral("hyss"), QStringLiteral("hyzs")});
    Transaction transaction(Transaction::Kind::Posting);
    ServerEntry entry(QStringLiteral("handover"));
    handoverRow.write(entry, {t.operatorName, t.shiftStart, t.handoverTime, t.saleCount,
                              wholeFigure(t.received).toVariant(), wholeFigure(t.cash).toVariant(),
                              wholeFigure(t.card).toVariant(), whole(t.sold, &GoodsTotals::quantity),
                              whole(t.sold, &GoodsTotals::amount), whole(t.returned, &GoodsTotals::quantity),
                              whole(t.returned, &GoodsTotals::amount), topUp(&TopUpTotals::credited),
                              topUp(&TopUpTotals::received), topUp(&TopUpTotals::bonus)});
    restartShiftRecord(t.operatorName, t.handoverTime);
    entry.queue();
    transaction.commit();
}

} // namespace lb
