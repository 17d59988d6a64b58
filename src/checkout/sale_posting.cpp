#include "checkout/sale_posting.h"

#include "checkout/receipt_copies.h"
#include "checkout/sale_receipt.h"
#include "checkout/sale_returns.h"
#include "checkout/sale_stored_value.h"
#include "core/clock.h"
#include "core/decimal.h"
#include "core/session.h"
#include "core/texts.h"
#include "promotions/promoted_lines.h"
#include "shop_server/window_server.h"
#include "store/config_file.h"
#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/shift_line_figures.h"
#include "store/shift_record.h"
#include "store/shop_settings.h"
#include "store/store.h"
#include "store/summary_posting.h"
#include "till/sale.h"

namespace lb {
namespace {

Decimal num(const QString &text)
{
    return Decimal::parseOrZero(text);
}

// Stored as empty text, not NULL, when no member is chosen.
const QString kNoMember = QStringLiteral("");

// Points replace the member's last-sale points and add to the points balance; the
// stored value comes off the balance. Read and written back as exact decimals. A member
// gone since the card was read changes nothing, here or on the shop server. Stored value
// taken on the shop server already is there: the entry names no zhje effect for it.
void creditMember(const QString &card, const Decimal &points, const Decimal &stored, bool takenOnServer, ServerEntry &entry)
{
    Decimal ye, zhje;
    {
        PreparedQuery row = PreparedQuery::run(QStringLiteral("SELECT ye, zhje FROM hyxx WHERE id = ?"), {card});
        if (!row.next())
            return;
        ye = Decimal::fromVariant(row.value(0)) + points;
        zhje = Decimal::fromVariant(row.value(1)) - stored;
    }
    PreparedQuery::run(QStringLiteral("UPDATE hyxx SET jf = ?, ye = ?, zhje = ? WHERE id = ?"),
                       {points.toVariant(), ye.toVariant(), zhje.toVariant(), card});
    if (takenOnServer)
        entry.addEffect("hyxx", card, {{"ye", points}}, {{"jf", points}});
    else
        entry.addEffect("hyxx", card, {{"ye", points}, {"zhje", -stored}}, {{"jf", points}});
}

// A sold quantity lowers the stock, a returned (negative) one raises it; a product
// that is gone changes nothing. One statement, in whole millionths so that no binary
// rounding creeps in (a stock that is not set counts as 0); a whole result is stored
// as a whole number by the column's numeric kind.
void moveStock(const QVariant &productId, const Decimal &quantity)
{
    static const QString sql =
        QStringLiteral("UPDATE spxx SET kc = (ROUND(COALESCE(kc, 0) * %1) - ?) / %1.0 WHERE id = ?").arg(kMillionths);
    PreparedQuery::run(sql, {toMillionths(quantity), productId});
}

// The fields of a sale's lines that the posting reads, each found by name once: asking
// the model for every field of every line by name cost a tenth of a 50-line posting.
enum class LineField { dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, jf };
const char *const kLineFieldNames[] = {"dj", "spid", "sl", "zje", "czy", "dzl", "zhje", "spmc", "lbid", "cbj", "jf"};

class SaleLine {
public:
    SaleLine(const QList<int> &positions, const QList<QVariant> &record) : positions_(positions), record_(record) {}
    // A field the lines do not have reads as not set, as QueryModel::value gives it.
    QVariant operator[](LineField field) const { return record_.value(positions_[int(field)]); }
    Decimal number(LineField field) const { return Decimal::fromVariant((*this)[field]); }

private:
    const QList<int> &positions_;
    const QList<QVariant> &record_;
};

void forEachLine(const QueryModel &lines, const std::function<void(const SaleLine &)> &take)
{
    QList<int> positions;
    for (const char *name : kLineFieldNames) {
        positions << -1;
        for (int i = 0; i < lines.fields().size() && positions.last() < 0; ++i)
            if (lines.fields()[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                positions.last() = i;
    }
    for (int r = 0; r < lines.recordCount(); ++r)
        take(SaleLine(positions, lines.recordValues(r)));
}

void writeSale(Sale &sale, const PostingAmounts &amounts, const Decimal &pointsRate,
               const std::optional<StoredValueMove> &onServer, const std::optional<QByteArray> &receipt,
               const SaleReturn *goodsBack)
{
    static const RecordedInsert saleLine(QStringLiteral("lsxssp"),
                                         {QStringLiteral("xsid"), QStringLiteral("dj"), QStringLiteral("spid"),
                                          QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("czy"),
                                          QStringLiteral("dzl"), QStringLiteral("zhje"), QStringLiteral("spmc"),
                                          QStringLiteral("lbid"), QStringLiteral("cbj"), QStringLiteral("xsrq")});
    static const RecordedInsert saleDocument(QStringLiteral("posxsd"),
                                             {QStringLiteral("id"), QStringLiteral("cbje"), QStringLiteral("yfje"),
                                              QStringLiteral("sfje"), QStringLiteral("czy"), QStringLiteral("yhje"),
                                              QStringLiteral("xj"), QStringLiteral("xyk"), QStringLiteral("czk"),
                                              QStringLiteral("xsrq"), QStringLiteral("zffs"), QStringLiteral("djj"),
                                              QStringLiteral("hy"), QStringLiteral("hymc")});
    const QueryModel &lines = *sale.lines();
    const QString number = sale.number();
    const QString now = timeText(Clock::now());
    const Decimal stored = num(amounts.stored);
    const SelectedMember &member = sale.member();

    Transaction transaction(Transaction::Kind::Posting);
    ServerEntry entry(QStringLiteral("sale"));
    const NewRowsToSummaries summaries({"lsxssp", "posxsd"});
    NewSaleLines newLines(summaries.lastRowidBefore(QStringLiteral("lsxssp")));
    if (receipt)
        keepReceiptCopy(number, *receipt);
    if (goodsBack)
        recordReturn(number, *goodsBack, entry);
    using enum LineField;
    if (member.attached) {
        Decimal points;
        forEachLine(lines, [&](const SaleLine &line) {
            if (!line.number(jf).isZero())
                points += line.number(zhje) * pointsRate;
        });
        creditMember(member.cardNumber, points, stored, onServer.has_value(), entry);
    }
    if (onServer)
        entry.setStoredValue(onServer->key, onServer->member, onServer->amount);

    Decimal cost;
    QString saleOperator = session().currentOperator;
    // zje and zhje as charged: with the lines' promotions where they took any.
    QList<QVariantList> lineRows;
    lineRows.reserve(lines.recordCount());
    forEachLine(lines, [&](const SaleLine &line) {
        const Decimal quantity = line.number(sl);
        const Decimal costPrice = line.number(cbj); // not set reads as 0
        lineRows.append({number, line[dj], line[spid], line[sl], line[zje], line[czy], line[dzl], line[zhje], line[spmc],
                         line[lbid], costPrice.toVariant(), now});
        moveStock(line[spid], quantity);
        entry.addEffect("spxx", line[spid].toString(), {{"kc", -quantity}});
        cost += quantity * costPrice;
        saleOperator = line[czy].toString();
    });
    saleLine.writeAll(entry, lineRows);

    const Decimal cash = num(amounts.cash);
    const Decimal card = num(amounts.card);
    const Decimal taken = cash - num(amounts.change) + card + stored + otherPaymentsSum(amounts.others);
    saleDocument.write(entry,
                       {number, cost.toVariant(), num(amounts.due).toVariant(), taken.toVariant(), saleOperator,
                        num(amounts.discount).toVariant(), cash.toVariant(), card.toVariant(), stored.toVariant(), now, 2, 0,
                        member.attached ? member.cardNumber : kNoMember, member.attached ? member.name : kNoMember});

    static const RecordedInsert salePayment(QStringLiteral("sale_payment"),
                                            {QStringLiteral("xsid"), QStringLiteral("method"), QStringLiteral("mc"),
                                             QStringLiteral("amount")});
    for (const OtherPayment &other : amounts.others)
        if (const Decimal amount = num(other.amount); !amount.isZero())
            salePayment.write(entry, {number, other.method.id, other.method.name, amount.toVariant()});

    if (sale.anyPromotion())
        recordPromotedLines(number, now, sale.promotionBook(), sale.promoted(), entry);
    summaries.addNewRows(&newLines.reading());
    countSaleInShift(number, newLines);

    // Another operator's parked lines are not part of this sale.
    PreparedQuery::run(QStringLiteral("DELETE FROM posxssp WHERE czy = ?"), {session().currentOperator});
    entry.queue();
    transaction.commit();
}

void resetForNextSale(Sale &sale)
{
    sale.releaseMember();
    const bool reloaded = runAction([&] {
        sale.reload(true);
        sale.renumber();
    });
    if (!reloaded)
        sale.lines()->close(); // the posted lines must not be settled a second time
    sale.setTotalText(QStringLiteral("0"));
}

} // namespace

void postSale(Sale &sale, const PostingAmounts &amounts, const SaleReturn *goodsBack)
{
    if (!goodsBack)
        checkReturnWithoutReceipt(sale);
    const Decimal pointsRate = readShopRates().jf.value_or(Decimal());
    // The number the cashier saw at settling goes on the receipt, the history rows and
    // the sale document alike; only one that is missing or already posted is renewed.
    sale.ensureUnpostedNumber();
    const std::optional<StoredValueMove> taken = takeSaleStoredValue(sale.member(), num(amounts.stored));
    try {
        std::optional<QByteArray> receipt;
        if (configFlagIsYes(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"))))
            receipt = PrintSaleReceipt(sale, {amounts.due, amounts.discount, amounts.cash, amounts.change},
                                       goodsBack ? QStringList{QStringLiteral("退货小票"),
                                                               QStringLiteral("原单号：") + goodsBack->original.number}
                                                 : QStringList{});
        writeSale(sale, amounts, pointsRate, taken, receipt, goodsBack);
    } catch (...) {
        if (taken)
            undoStoredValueMove(*windowServer(), *taken);
        throw;
    }
    resetForNextSale(sale);
}

} // namespace lb
