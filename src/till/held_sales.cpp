/*
 * Moves a till's unfinished sale lines between posxssp and the pair of tables held_sale and
 * held_line. Holding writes one header row with count, total and member, copies the operator's
 * lines under it and empties posxssp for that operator; resuming runs the same path backwards and
 * deletes the held copy. Each change runs inside a Transaction whose commit comes last, so a throw
 * on the way never reaches it. Lines are picked by operator, but held sales are not: whoever is
 * logged on can resume one.
 */
#include "till/held_sales.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "till/sale.h"

#include <QSqlQuery>

namespace lb {
namespace {

// The columns that travel unchanged in both directions. The same string fills the INSERT list and
// the SELECT list, so the two cannot drift apart. The line's id, xsid and czy are left out because
// a resumed line gets new ones.
const QString kLineColumns = QStringLiteral("spid, spmc, lbid, dj, dzl, zje, sl, zhje, cbj, jf");

HeldSale heldSaleOf(QSqlQuery &q)
{
    HeldSale held;
    held.id = q.value(0).toLongLong();
    held.heldAt = q.value(1).toString();
    held.heldBy = q.value(2).toString();
    held.lineCount = q.value(3).toInt();
    held.total = Decimal::fromVariant(q.value(4));
    held.memberCard = q.value(5).toString();
    held.memberName = q.value(6).toString();
    held.note = q.value(7).toString();
    return held;
}

// heldSaleOf reads these by position, so a column added or moved here needs the same change there.
const QString kHeldColumns = QStringLiteral("id, held_at, czy, line_count, total, member_card, member_name, note");

ActionError gone()
{
    return ActionError(QStringLiteral("这笔挂单已被取回或放弃。"));
}

} // namespace

void holdSale(const Sale &sale, const QString &note)
{
    const QString cashier = session().currentOperator;
    Transaction transaction;
    // Count and total come from the table itself, not from the lines loaded on screen, so the
    // header agrees with what is copied below.
    QSqlQuery lines =
        Store::run(QStringLiteral("SELECT count(*), %1 FROM posxssp WHERE czy = ?").arg(exactSum(QStringLiteral("zhje"))),
                   {cashier});
    Store::next(lines);
    const int count = lines.value(0).toInt();
    if (count == 0)
        throw ActionError(QStringLiteral("没有可挂单的商品！"));
    const Decimal total = fromMillionths(lines.value(1));
    lines.finish();
    const SelectedMember &member = sale.member();
    // A member can be attached with a blank card number while lookUpMember is asking for a new
    // one, so both are tested. Without a card the sale is held as one without a member.
    const bool withMember = member.attached && !member.cardNumber.isEmpty();
    const QSqlQuery added =
        Store::run(QStringLiteral("INSERT INTO held_sale (held_at, czy, note, member_card, member_name, line_count, total)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {timeText(Clock::now()), cashier, note, withMember ? member.cardNumber : QString(),
                    withMember ? member.name : QString(), count, total.toVariant()});
    const qint64 id = added.lastInsertId().toLongLong();
    Store::run(QStringLiteral("INSERT INTO held_line (held_sale, line, %1)"
                              " SELECT ?, row_number() OVER (ORDER BY id), %1 FROM posxssp WHERE czy = ?")
                   .arg(kLineColumns),
               {id, cashier});
    Store::run(QStringLiteral("DELETE FROM posxssp WHERE czy = ?"), {cashier});
    transaction.commit();
}

QList<HeldSale> heldSales()
{
    QList<HeldSale> sales;
    QSqlQuery q = Store::run(QStringLiteral("SELECT %1 FROM held_sale ORDER BY id").arg(kHeldColumns));
    while (Store::next(q))
        sales << heldSaleOf(q);
    return sales;
}

qint64 heldSaleCount()
{
    return Store::scalar(QStringLiteral("SELECT count(*) FROM held_sale")).toLongLong();
}

HeldSale resumeHeldSale(qint64 id, const QString &saleNumber)
{
    const QString cashier = session().currentOperator;
    Transaction transaction;
    // Without this test the held lines would mix with those already entered, since posxssp tells
    // sales in progress apart by operator.
    if (Store::scalar(QStringLiteral("SELECT count(*) FROM posxssp WHERE czy = ?"), {cashier}).toInt() > 0)
        throw ActionError(QStringLiteral("请先结算或挂单当前的商品，再取单！"));
    QSqlQuery q = Store::run(QStringLiteral("SELECT %1 FROM held_sale WHERE id = ?").arg(kHeldColumns), {id});
    if (!Store::next(q))
        throw gone();
    const HeldSale held = heldSaleOf(q);
    q.finish();
    // The lines take the new sale number and the operator resuming them, who need not be the one
    // in heldBy.
    Store::run(QStringLiteral("INSERT INTO posxssp (xsid, czy, %1) SELECT ?, ?, %1 FROM held_line"
                              " WHERE held_sale = ? ORDER BY line")
                   .arg(kLineColumns),
               {saleNumber, cashier, id});
    Store::run(QStringLiteral("DELETE FROM held_line WHERE held_sale = ?"), {id});
    Store::run(QStringLiteral("DELETE FROM held_sale WHERE id = ?"), {id});
    transaction.commit();
    return held;
}

void discardHeldSale(qint64 id)
{
    Transaction transaction;
    Store::run(QStringLiteral("DELETE FROM held_line WHERE held_sale = ?"), {id});
    // The header row decides whether the sale was still there: no row deleted means it was resumed
    // or discarded in the meantime, and the throw skips the commit.
    if (Store::run(QStringLiteral("DELETE FROM held_sale WHERE id = ?"), {id}).numRowsAffected() == 0)
        throw gone();
    transaction.commit();
}

} // namespace lb
