/*
 * Works out what an operator hands over and closes the shift in the database. totalShift() takes
 * the running record and adds the sums of the other payment methods, read from the sales
 * themselves. storeHandover() writes those totals and restarts the record, all in one transaction.
 * The totals pass between the two unchanged, and the operator and handover time in them tie the
 * stored rows together.
 */
#include "shift/shift_totals.h"

#include "store/exact_sql.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/shift_record.h"
#include "store/store.h"

#include <QSqlQuery>

namespace lb {

namespace {

// The shift's sales from its first one on, as the record counts them.
QList<std::pair<PaymentMethod, Decimal>> othersInShift(const ShiftTotals &t)
{
    // A store whose sales used none does not read the shift's sales again.
    if (!Store::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sale_payment)")).toBool())
        return {};
    // Grouping goes by the method's id, so a method renamed during the shift still gives one line,
    // and min() picks one of its names. Sorting by the smallest rowid lists the methods in the
    // order they were first used.
    QSqlQuery q =
        Store::run(QStringLiteral("SELECT p.method, min(p.mc), %1 FROM posxsd d JOIN sale_payment p ON p.xsid = d.id"
                                  " WHERE d.czy = ? AND d.xsrq >= ? GROUP BY p.method ORDER BY min(p.rowid)")
                       .arg(exactSum(QStringLiteral("p.amount"))),
                   {t.operatorName, t.shiftStart});
    QList<std::pair<PaymentMethod, Decimal>> others;
    while (Store::next(q)) {
        PaymentMethod method;
        method.id = q.value(0).toInt();
        method.name = q.value(1).toString();
        // Amounts that cancel out, such as 20 and -20, leave no line on the receipt or in the
        // table.
        if (const Decimal sum = fromMillionths(q.value(2)); !sum.isZero())
            others.push_back({method, sum});
    }
    return others;
}

} // namespace

// Empty when the operator has no recorded shift; the caller then stores and prints nothing.
std::optional<ShiftTotals> totalShift(const QString &operatorName, const QString &handoverTime)
{
    std::optional<ShiftTotals> totals = recordedShift(operatorName);
    if (totals) {
        totals->handoverTime = handoverTime;
        totals->others = othersInShift(*totals);
    }
    return totals;
}

void storeHandover(const ShiftTotals &t)
{
    // Blocks without rows are stored as NULL.
    const auto whole = [](const std::optional<GoodsTotals> &g, Decimal GoodsTotals::*field) {
        // The member pointer lets one helper serve quantity and amount of both goods blocks. An
        // empty QVariant is what becomes NULL.
        return g ? wholeFigure((*g).*field).toVariant() : QVariant();
    };
    // Top-up figures are stored as they are, without wholeFigure().
    const auto topUp = [&t](Decimal TopUpTotals::*field) {
        return t.topUps ? ((*t.topUps).*field).toVariant() : QVariant();
    };
    // Built once and reused. The fourteen columns are matched by position with the values given to
    // write() below, so both lists must change together.
    static const RecordedInsert handoverRow(QStringLiteral("jbbb"),
                                            {QStringLiteral("czy"), QStringLiteral("kbdate"), QStringLiteral("jbdate"),
                                             QStringLiteral("jybs"), QStringLiteral("jyje"), QStringLiteral("jyxj"),
                                             QStringLiteral("jyylk"), QStringLiteral("xsspsl"), QStringLiteral("xsspje"),
                                             QStringLiteral("thspsl"), QStringLiteral("thspje"), QStringLiteral("hycz"),
                                             QStringLiteral("hyss"), QStringLiteral("hyzs")});
    // Everything down to the commit succeeds or fails as one, so a shift is never stored without
    // being restarted, nor restarted without being stored.
    Transaction transaction(Transaction::Kind::Posting);
    ServerEntry entry(QStringLiteral("handover"));
    handoverRow.write(entry, {t.operatorName, t.shiftStart, t.handoverTime, t.saleCount, wholeFigure(t.received).toVariant(),
                              wholeFigure(t.cash).toVariant(), wholeFigure(t.card).toVariant(),
                              whole(t.sold, &GoodsTotals::quantity), whole(t.sold, &GoodsTotals::amount),
                              whole(t.returned, &GoodsTotals::quantity), whole(t.returned, &GoodsTotals::amount),
                              topUp(&TopUpTotals::credited), topUp(&TopUpTotals::received), topUp(&TopUpTotals::bonus)});
    // One row per other method; operator and handover time repeat those of the jbbb row and so
    // link back to it.
    static const RecordedInsert otherRow(QStringLiteral("handover_payment"),
                                         {QStringLiteral("czy"), QStringLiteral("jbdate"), QStringLiteral("method"),
                                          QStringLiteral("mc"), QStringLiteral("amount")});
    for (const auto &[method, sum] : t.others)
        otherRow.write(entry, {t.operatorName, t.handoverTime, method.id, method.name, wholeFigure(sum).toVariant()});
    // The next shift's record begins at the moment this one was handed over.
    restartShiftRecord(t.operatorName, t.handoverTime);
    // Comes after the last write that uses the entry and before the commit, so that it belongs to
    // the same transaction.
    entry.queue();
    transaction.commit();
}

} // namespace lb
