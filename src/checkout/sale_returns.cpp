/*
 * Prices and posts returns against an earlier sale, and limits returns made without a receipt.
 * findOriginalSale loads the sale from this till's store or else the shop server, then adds what
 * earlier returns took back. The resulting OriginalSale and the chosen quantities go to refundOf,
 * which splits the money, and to postReturn, which rings negative lines and hands them to
 * postSale. recordReturn writes the sale_return and returned_line rows that a later
 * findOriginalSale counts, so both must use the same keys. Returned quantities and line amounts
 * are kept above 0, while the payments of a return are kept below 0.
 */
#include "checkout/sale_returns.h"

#include "checkout/payment_provider.h"
#include "checkout/sale_posting.h"
#include "checkout/shop_original_sale.h"
#include "core/action_error.h"
#include "core/session.h"
#include "store/config_file.h"
#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/recorded_insert.h"
#include "store/store.h"
#include "till/member_lookup.h"
#include "till/sale.h"

#include <QSqlQuery>

namespace lb {
namespace {

// Lines of one product at one price, as they were sold and are taken back.
const QString kLineKey = QStringLiteral("spid, dj, zje, dzl");

// The query must select kLineKey first: its four columns are read here by position, 0 to 3, so a
// change to their order there has to be followed here.
bool sameLine(const ReturnableLine &line, QSqlQuery &q)
{
    return line.product == q.value(0).toString() && line.price == Decimal::fromVariant(q.value(1))
           && line.unitPrice == Decimal::fromVariant(q.value(2)) && line.rate == Decimal::fromVariant(q.value(3));
}

QList<ReturnableLine> soldLines(const QString &number)
{
    QList<ReturnableLine> lines;
    // Lines below 0 rung in the same sale are no goods to bring back, so sl > 0 leaves them out.
    // The key fills columns 0 to 3, and the sums come last, read back with fromMillionths.
    QSqlQuery q = Store::run(QStringLiteral("SELECT %1, spmc, lbid, cbj, %2, %3 FROM lsxssp WHERE xsid = ? AND sl > 0"
                                            " GROUP BY %1, spmc, lbid, cbj ORDER BY min(rowid)")
                                 .arg(kLineKey, exactSum(QStringLiteral("sl")), exactSum(QStringLiteral("zhje"))),
                             {number});
    while (Store::next(q)) {
        ReturnableLine line;
        line.product = q.value(0).toString();
        line.price = Decimal::fromVariant(q.value(1));
        line.unitPrice = Decimal::fromVariant(q.value(2));
        line.rate = Decimal::fromVariant(q.value(3));
        line.name = q.value(4).toString();
        line.category = q.value(5);
        line.cost = q.value(6);
        line.sold = fromMillionths(q.value(7));
        line.soldAmount = fromMillionths(q.value(8));
        lines << line;
    }
    return lines;
}

// The original a return names. A sale of this store is known by its number and this
// till's number, or 0 for returns made before the store joined a shop server; not by its
// origin, which a restored backup renews.
QString theOriginal(bool postedHere)
{
    return postedHere ? QStringLiteral("original = ? AND original_till IN (0, ?)")
                      : QStringLiteral("original = ? AND original_till = ? AND original_origin = ?");
}

// What this till has taken back of the sale: each line's quantity and amount, and the
// stored value given back.
void addThisTillsReturns(OriginalSale &sale, bool postedHere)
{
    // The values must match the placeholders of theOriginal: two for a sale posted here, three
    // with the origin for any other. The same list is bound to all three queries below.
    QVariantList original{sale.number, sale.till};
    if (!postedHere)
        original << sale.origin;
    QSqlQuery q = Store::run(QStringLiteral("SELECT %1, %2, %3 FROM returned_line WHERE %4 GROUP BY %1")
                                 .arg(kLineKey, exactSum(QStringLiteral("sl")), exactSum(QStringLiteral("zhje")),
                                      theOriginal(postedHere)),
                             original);
    // Each group of returned goods is added to one line only. Without the break its quantity would
    // count twice if two sold lines shared the key, since those are also split by name, category
    // and cost.
    while (Store::next(q))
        for (ReturnableLine &line : sale.lines)
            if (sameLine(line, q)) {
                line.returned += fromMillionths(q.value(4));
                line.returnedAmount += fromMillionths(q.value(5));
                break;
            }
    q = Store::run(QStringLiteral("SELECT %1 FROM posxsd WHERE id IN (SELECT xsid FROM sale_return WHERE %2)")
                       .arg(exactSum(QStringLiteral("czk")), theOriginal(postedHere)),
                   original);
    // An aggregate without GROUP BY gives one row even when nothing was returned, so the result is
    // not tested.
    Store::next(q);
    // A return carries its stored value as a negative czk, so subtracting turns it round: a return
    // with -30 raises storedGivenBack by 30.
    sale.storedGivenBack -= fromMillionths(q.value(0));
    q = Store::run(QStringLiteral("SELECT method, %1 FROM sale_payment WHERE xsid IN (SELECT xsid FROM sale_return WHERE %2)"
                                  " GROUP BY method")
                       .arg(exactSum(QStringLiteral("amount")), theOriginal(postedHere)),
                   original);
    QList<std::pair<int, Decimal>> givenBack;
    while (Store::next(q))
        givenBack.push_back({q.value(0).toInt(), fromMillionths(q.value(1))});
    addOthersGivenBack(sale.others, givenBack);
}

// What the sale took by the shop's other methods.
QList<OtherPaid> othersPaidHere(const QString &number)
{
    QSqlQuery q = Store::run(QStringLiteral("SELECT method, mc, %1 FROM sale_payment WHERE xsid = ? GROUP BY method"
                                            " ORDER BY min(rowid)")
                                 .arg(exactSum(QStringLiteral("amount"))),
                             {number});
    QList<OtherPaid> others;
    while (Store::next(q)) {
        OtherPaid other;
        other.method.id = q.value(0).toInt();
        other.method.name = q.value(1).toString();
        other.paid = fromMillionths(q.value(2));
        others << other;
    }
    return others;
}

// The sale as this till's store holds it.
std::optional<OriginalSale> findHere(const QString &number, const TillAndStore &self)
{
    QSqlQuery q = Store::run(QStringLiteral("SELECT xsrq, hy, sfje, xyk, czk FROM posxsd WHERE id = ?"), {number});
    if (!Store::next(q))
        return std::nullopt;
    OriginalSale sale;
    sale.number = number;
    // A sale found in this store takes the till's present identity, whatever origin it was posted
    // under. findOriginalSale compares the two and so counts its returns by number and till alone.
    sale.till = self.till;
    sale.origin = self.origin;
    sale.postedAt = q.value(0).toString();
    sale.memberCard = q.value(1).toString();
    sale.card = Decimal::fromVariant(q.value(3));
    sale.stored = Decimal::fromVariant(q.value(4));
    // sfje covers every method, so cash is what is left once the others are taken off, here and in
    // the loop below: 100 paid with 30 by card, 20 stored and 10 by another method leaves 40.
    sale.cash = Decimal::fromVariant(q.value(2)) - sale.card - sale.stored;
    // Ends the statement before further queries run; q has no row to read after this.
    q.finish();
    sale.others = othersPaidHere(number);
    for (const OtherPaid &other : sale.others)
        sale.cash -= other.paid;
    sale.lines = soldLines(number);
    return sale;
}

// With 3 sold and 1 already returned, 2 passes, 3 is more than remains, and 1.5 is refused as a
// part of a counted item. With 1.25 sold, 0.5 passes.
void checkQuantity(const ReturnableLine &line, const Decimal &quantity)
{
    if (quantity.sign() < 0)
        throw ActionError(QStringLiteral("“%1”的退货数量不能小于0。").arg(line.name));
    if (quantity > line.remaining())
        throw ActionError(QStringLiteral("“%1”最多还能退%2。").arg(line.name, line.remaining().toPlainText()));
    // Counted goods were sold in whole units and come back so; weighed ones in any part.
    if (line.sold.roundedTo(0) == line.sold && quantity.roundedTo(0) != quantity)
        throw ActionError(QStringLiteral("“%1”按件退货，数量必须是整数。").arg(line.name));
}

// Looks at the product as it is now, not as it was when sold. A value that does not convert to a
// number other than 0 earns no points.
bool earnsPoints(const QString &product)
{
    return Store::scalar(QStringLiteral("SELECT jf FROM spxx WHERE id = ?"), {product}).toInt() != 0;
}

} // namespace

// Amounts add up over calls, as the returns of this till and those of the other tills come in
// separately. A method the sale was not paid by finds no match and is passed over.
void addOthersGivenBack(QList<OtherPaid> &others, const QList<std::pair<int, Decimal>> &givenBack)
{
    for (const auto &[method, amount] : givenBack)
        for (OtherPaid &other : others)
            if (other.method.id == method)
                other.givenBack += amount;
}

Decimal ReturnableLine::refundFor(const Decimal &quantity) const
{
    // Taking the rest instead of a share keeps rounding from losing a cent: 3 pieces for 10.00
    // returned singly give 3.33, 3.33 and then 10.00 - 6.66 = 3.34.
    if (quantity == remaining())
        return soldAmount - returnedAmount;
    // sold is above 0 because lines are built from rows with sl > 0. Callers skip a quantity of 0
    // before they ask.
    return (soldAmount * quantity / sold).roundedTo(2);
}

OriginalSale findOriginalSale(const QString &number)
{
    // Has to come before the search: a return is posted in posxsd like a sale and would be found
    // there as one.
    if (Store::scalar(QStringLiteral("SELECT count(*) FROM sale_return WHERE xsid = ?"), {number}).toInt() > 0)
        throw ActionError(QStringLiteral("单号“%1”是一张退货单，不能再对它退货。").arg(number));
    const TillAndStore self = thisTill();
    // This till's own store is asked first, so its sale wins when another till has used the same
    // number.
    std::optional<OriginalSale> sale = findHere(number, self);
    if (!sale)
        sale = findOnShopServer(number, self);
    if (!sale)
        throw ActionError(QStringLiteral("没有找到单号为“%1”的销售，请核对小票。").arg(number));
    // True for what findHere returned; false for the shop server's answer, which leaves out sales
    // of this till and origin. Both additions must be done before the remaining quantities are
    // summed below.
    addThisTillsReturns(*sale, sale->till == self.till && sale->origin == self.origin);
    addOtherTillsReturns(*sale, self);
    Decimal left;
    for (const ReturnableLine &line : sale->lines)
        left += line.remaining();
    if (left.sign() <= 0)
        throw ActionError(QStringLiteral("单号“%1”的商品已经全部退过了。").arg(number));
    return *sale;
}

Refund refundOf(const OriginalSale &original, const QList<Decimal> &quantities, RefundTo rest)
{
    Refund refund;
    // Quantities belong to lines by position. Lines beyond the end of a shorter list are not
    // returned.
    for (qsizetype i = 0; i < original.lines.size() && i < quantities.size(); ++i) {
        checkQuantity(original.lines[i], quantities[i]);
        if (quantities[i].sign() > 0)
            refund.total += original.lines[i].refundFor(quantities[i]);
    }
    // A total of 0 alone is no reason to refuse, since goods sold for nothing can come back too.
    // Only when every quantity is 0 has nothing been chosen.
    if (refund.total.isZero()
        && std::all_of(quantities.begin(), quantities.end(), [](const Decimal &q) { return q.isZero(); }))
        throw ActionError(QStringLiteral("请填写要退的数量。"));
    // Without a member card there is nowhere to put stored value back, so that share falls through
    // to the other methods and then to cash or card.
    const Decimal storedLeft = original.memberCard.isEmpty() ? Decimal() : original.stored - original.storedGivenBack;
    // Held between 0 and the total. For a refund of 80 on a sale that took 50 stored, 20 of it
    // given back before, 30 goes onto the member card and 50 is left.
    refund.stored = std::max(Decimal(), std::min(refund.total, storedLeft));
    Decimal left = refund.total - refund.stored;
    for (const OtherPaid &other : original.others) {
        // givenBack is below 0, so adding it gives what this method can still return: 40 paid and
        // -15 given back leave 25. Of the 50 left above, 25 goes back this way and 25 remains for
        // cash or card.
        const Decimal back = std::max(Decimal(), std::min(left, other.paid + other.givenBack));
        if (back.isZero())
            continue;
        refund.others.push_back({other.method, back});
        left -= back;
    }
    (rest == RefundTo::Card ? refund.card : refund.cash) = left;
    return refund;
}

void postReturn(Sale &sale, const SaleReturn &goodsBack, RefundTo rest)
{
    // Lines already rung would be posted along with the return, and the clean-up after a failure
    // deletes every posxssp line of the operator, not just those added here.
    if (sale.lines()->recordCount() > 0)
        throw ActionError(QStringLiteral("请先结算或挂单当前的商品，再退货！"));
    // A copy, because the member card may be cleared for working out the refund. goodsBack keeps
    // the sale as it was found and is what gets recorded.
    OriginalSale original = goodsBack.original;
    std::optional<SelectedMember> member;
    if (!original.memberCard.isEmpty()) {
        member = findActiveMember(original.memberCard);
        // The member found must hold this very card number. Otherwise the return goes on without a
        // member, and refundOf sends the stored share elsewhere.
        if (!member || member->cardNumber != original.memberCard) {
            member.reset();
            original.memberCard.clear(); // nothing can go back onto a card that is gone
        }
    }
    // Worked out before anything is written and outside the try block, so a refused quantity
    // leaves nothing to clean up.
    const Refund refund = refundOf(original, goodsBack.quantities, rest);
    // The lines inserted below carry this number, so it must exist first.
    sale.ensureUnpostedNumber();
    for (qsizetype i = 0; i < original.lines.size(); ++i) {
        const ReturnableLine &line = original.lines[i];
        // value(i) gives a default Decimal, 0, past the end of the list, so such lines are skipped
        // just as in refundOf.
        const Decimal quantity = goodsBack.quantities.value(i);
        if (quantity.sign() <= 0)
            continue;
        // Only quantity and line amount change sign; the prices and the rate stay as sold. Two
        // pieces refunded at 19.80 become sl -2 and zhje -19.80.
        PreparedQuery::run(QStringLiteral(
                               "INSERT INTO posxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, jf)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {sale.number(), line.price.toVariant(), line.product, (-quantity).toVariant(),
                            line.unitPrice.toVariant(), session().currentOperator, line.rate.toVariant(),
                            (-line.refundFor(quantity)).toVariant(), line.name, line.category, line.cost,
                            earnsPoints(line.product) ? 1 : 0});
    }
    // The rows were inserted past the Sale object, which has to read them before it is posted.
    sale.reload(true);
    if (member)
        sale.setMember(*member);
    // A refund becomes a payment below 0 in each part: a total of 80 with 30 stored, 25 by another
    // method and 25 cash is passed as -80, -30, -25 and -25.
    PostingAmounts amounts{(-refund.total).toPlainText(),  (-refund.cash).toPlainText(), (-refund.card).toPlainText(),
                           (-refund.stored).toPlainText(), QStringLiteral("0"),          QStringLiteral("0")};
    for (const auto &[method, back] : refund.others)
        amounts.others << OtherPayment{method, (-back).toPlainText()};
    try {
        // The other methods give their money back before the posting. A text returned here is the
        // reason one did not, and it stops the return while the sale is still unposted.
        if (const std::optional<QString> notGivenBack = takeOtherPayments(amounts.others, {}, original.number))
            throw ActionError(*notGivenBack);
        postSale(sale, amounts, &goodsBack);
    } catch (...) {
        // The till is left as it was: no lines of a return that did not post.
        Store::run(QStringLiteral("DELETE FROM posxssp WHERE czy = ?"), {session().currentOperator});
        sale.releaseMember();
        sale.reload(true);
        throw;
    }
}

void checkReturnWithoutReceipt(const Sale &sale)
{
    // A setting that does not parse as a number means no limit. A plain 0 is a limit, and then any
    // amount given back needs an administrator.
    const std::optional<Decimal> limit =
        Decimal::parse(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("thxe")).trimmed());
    if (!limit)
        return;
    const QueryModel &lines = *sale.lines();
    // Goods bought in the same sale are not set against those returned: lines of -80 and +100
    // count as 80 given back, although the customer pays 20.
    Decimal givenBack;
    for (int r = 0; r < lines.recordCount(); ++r)
        if (lines.number(r, QStringLiteral("sl")).sign() < 0)
            givenBack -= lines.number(r, QStringLiteral("zhje"));
    // An amount equal to the limit still passes. The operator's role is looked up only beyond it.
    if (givenBack <= *limit)
        return;
    const QString role =
        Store::scalar(QStringLiteral("SELECT zw FROM czy WHERE mc = ? ORDER BY id LIMIT 1"), {session().currentOperator})
            .toString();
    if (role == QStringLiteral("管理员"))
        return;
    throw ActionError(QStringLiteral("不凭小票退货%1元，超过了%2元的上限：请按F8凭小票退货，或请管理员收银。")
                          .arg(givenBack.toPlainText(), limit->toPlainText()));
}

void recordReturn(const QString &returnNumber, const SaleReturn &goodsBack, ServerEntry &entry)
{
    // Built once and kept for later returns. The values given to write must follow the order of
    // the columns named here.
    static const RecordedInsert link(QStringLiteral("sale_return"),
                                     {QStringLiteral("xsid"), QStringLiteral("original"), QStringLiteral("original_till"),
                                      QStringLiteral("original_origin")});
    static const RecordedInsert takenBack(QStringLiteral("returned_line"),
                                          {QStringLiteral("original"), QStringLiteral("original_till"),
                                           QStringLiteral("original_origin"), QStringLiteral("xsid"), QStringLiteral("spid"),
                                           QStringLiteral("dj"), QStringLiteral("zje"), QStringLiteral("dzl"),
                                           QStringLiteral("sl"), QStringLiteral("zhje")});
    // The quantities were checked against what was left when the dialog showed the lines;
    // the till does nothing else while it is up.
    const OriginalSale &chosen = goodsBack.original;
    link.write(entry, {returnNumber, chosen.number, chosen.till, chosen.origin});
    // Quantities and amounts are written above 0, the opposite of the posted lines, because
    // addThisTillsReturns adds them to returned. The amounts agree with the posted ones apart from
    // the sign, as refundFor works on the same unchanged line.
    for (qsizetype i = 0; i < chosen.lines.size(); ++i) {
        const Decimal quantity = goodsBack.quantities.value(i);
        if (quantity.sign() <= 0)
            continue;
        const ReturnableLine &line = chosen.lines[i];
        takenBack.write(entry, {chosen.number, chosen.till, chosen.origin, returnNumber, line.product,
                                line.price.toVariant(), line.unitPrice.toVariant(), line.rate.toVariant(),
                                quantity.toVariant(), line.refundFor(quantity).toVariant()});
    }
}

} // namespace lb
