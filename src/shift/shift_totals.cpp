#include "shift/shift_totals.h"

#include "store/store.h"

namespace lb {
namespace {

Decimal numberAt(const QSqlQuery &q, int column)
{
    return Decimal::fromVariant(q.value(column));
}

} // namespace

std::optional<ShiftTotals> totalShift(const QString &operatorName, const QString &handoverTime)
{
    ShiftTotals t;
    t.operatorName = operatorName;
    t.handoverTime = handoverTime;

    const QVariant lastHandover =
        Store::scalar(QStringLiteral("SELECT max(jbdate) FROM jbbb WHERE czy = ?"), {operatorName});
    QSqlQuery shift = lastHandover.isNull()
        ? Store::run(QStringLiteral("SELECT count(*), min(xsrq) FROM posxsd WHERE czy = ?"), {operatorName})
        : Store::run(QStringLiteral("SELECT count(*), min(xsrq) FROM posxsd WHERE czy = ? AND xsrq >= ?"),
                     {operatorName, lastHandover});
    shift.next();
    t.saleCount = shift.value(0).toLongLong();
    if (t.saleCount == 0)
        return std::nullopt;
    t.shiftStart = shift.value(1).toString();

    // Everything below counts from the shift's first sale, not from the last handover.
    QSqlQuery sales = Store::run(QStringLiteral("SELECT sfje, xj, xyk, czk FROM posxsd WHERE czy = ? AND xsrq >= ?"),
                                 {operatorName, t.shiftStart});
    while (sales.next()) {
        t.received += numberAt(sales, 0);
        t.cash += numberAt(sales, 1);
        t.card += numberAt(sales, 2);
        t.storedValue += numberAt(sales, 3);
    }

    QSqlQuery goods = Store::run(
        QStringLiteral("SELECT sl, zhje FROM lsxssp WHERE czy = ? AND xsrq >= ? AND sl IS NOT NULL"),
        {operatorName, t.shiftStart});
    while (goods.next()) {
        const Decimal quantity = numberAt(goods, 0);
        std::optional<GoodsTotals> &block = quantity.sign() < 0 ? t.returned : t.sold;
        if (!block)
            block = GoodsTotals{};
        block->quantity += quantity;
        block->amount += numberAt(goods, 1);
    }

    QSqlQuery topUps = Store::run(QStringLiteral("SELECT je, ss, zs FROM czxf WHERE czy = ? AND crq >= ?"),
                                  {operatorName, t.shiftStart});
    while (topUps.next()) {
        if (!t.topUps)
            t.topUps = TopUpTotals{};
        t.topUps->credited += numberAt(topUps, 0);
        t.topUps->received += numberAt(topUps, 1);
        t.topUps->bonus += numberAt(topUps, 2);
    }
    return t;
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
    Store::run(QStringLiteral("INSERT INTO jbbb (czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk, xsspsl, xsspje,"
                              " thspsl, thspje, hycz, hyss, hyzs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {t.operatorName, t.shiftStart, t.handoverTime, t.saleCount, wholeFigure(t.received).toVariant(),
                wholeFigure(t.cash).toVariant(), wholeFigure(t.card).toVariant(), whole(t.sold, &GoodsTotals::quantity),
                whole(t.sold, &GoodsTotals::amount), whole(t.returned, &GoodsTotals::quantity),
                whole(t.returned, &GoodsTotals::amount), topUp(&TopUpTotals::credited),
                topUp(&TopUpTotals::received), topUp(&TopUpTotals::bonus)});
}

} // namespace lb
