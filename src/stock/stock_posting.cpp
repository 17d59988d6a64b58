/*
 * Turns the rows waiting in jhsp2 into a posted document. The typed amounts are parsed first;
 * then, inside one transaction, a free number is chosen, each row is copied to jhsp while its
 * product in spxx is adjusted, the jhd head is written and jhsp2 is emptied. The document type
 * decides the direction of the stock change and whether cost and last purchase price move too. A
 * ServerEntry is passed through all these writes and queued just before the commit.
 */
#include "stock/stock_posting.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/store.h"
#include "store/summary_posting.h"

#include <QList>

namespace lb {
namespace {

// Filled by position from the SELECT in enteredLines, so both orders must change together. The
// values stay QVariants and reach jhsp as they were read.
struct EnteredLine {
    QVariant spid, spmc, sj, lbid, ggxh, dw, dj, sl, zje;
};

QList<EnteredLine> enteredLines()
{
    // The rows are collected in full before posting starts to write, so no cursor on jhsp2 is
    // still open when the table is emptied.
    QList<EnteredLine> lines;
    QSqlQuery query =
        Store::run(QStringLiteral("SELECT spid, spmc, sj, lbid, ggxh, dw, dj, sl, zje FROM jhsp2 ORDER BY rowid"));
    while (Store::next(query))
        lines.append({query.value(0), query.value(1), query.value(2), query.value(3), query.value(4), query.value(5),
                      query.value(6), query.value(7), query.value(8)});
    return lines;
}

// Numbers are seconds of the posting time; a second already taken by a document
// (two postings within one second) moves on to the next free one.
QString freeDocumentNumber(QDateTime time)
{
    // Stepping the time and not the digits keeps the number a real timestamp: after 240131235959
    // comes 240201000000.
    for (;; time = time.addSecs(1)) {
        const QString number = documentNumberText(time);
        // Both tables are asked, so a number found only on jhsp lines, without a jhd head, also
        // counts as taken.
        const QVariant taken = Store::scalar(QStringLiteral("SELECT 1 FROM jhd WHERE id = ?"
                                                            " UNION ALL SELECT 1 FROM jhsp WHERE jhid = ? LIMIT 1"),
                                             {number, number});
        if (!taken.isValid())
            return number;
    }
}

// Each line reads its product afresh, so a product twice in one document moves twice.
void moveProduct(const EnteredLine &line, bool inwards, ServerEntry &entry)
{
    QSqlQuery product = Store::run(QStringLiteral("SELECT cbj, kc FROM spxx WHERE id = ?"), {line.spid});
    if (!Store::next(product))
        return; // a product deleted since: the line is still recorded
    const Decimal cbj = Decimal::fromVariant(product.value(0));
    const Decimal kc = Decimal::fromVariant(product.value(1));
    const Decimal sl = Decimal::fromVariant(line.sl);
    const QString key = line.spid.toString();
    // Outward documents change only kc; cost and last purchase price stay. The UPDATE stores the
    // resulting total, whereas the effect carries the difference: with kc 10 and sl 4 they are 6
    // and -4.
    if (!inwards) {
        Store::run(QStringLiteral("UPDATE spxx SET kc = ? WHERE id = ?"), {(kc - sl).toVariant(), line.spid});
        entry.addEffect("spxx", key, {{"kc", -sl}});
        return;
    }
    const Decimal dj = Decimal::fromVariant(line.dj);
    // When the new stock is zero there is no average, and the product keeps its old cost price.
    const Decimal newCost = averageCostPrice(cbj, kc, sl, dj).value_or(cbj);
    Store::run(QStringLiteral("UPDATE spxx SET kc = ?, cbj = ?, scjj = ? WHERE id = ?"),
               {(kc + sl).toVariant(), newCost.toVariant(), dj.toVariant(), line.spid});
    // kc is passed as a difference, but cbj and scjj as the new values themselves.
    entry.addEffect("spxx", key, {{"kc", sl}}, {{"cbj", newCost}, {"scjj", dj}});
}

} // namespace

bool raisesStock(const QString &documentType)
{
    return documentType == QStringLiteral("进货") || documentType == QStringLiteral("报溢");
}

// Example: 3 in stock at 1.00 and 4 arriving at 1.50 give a value of 9.00; divided by 7 that is
// 1.2857..., rounded up to 1.29. The zero check must precede the division; it also catches a stock
// of -5 receiving 5.
std::optional<Decimal> averageCostPrice(const Decimal &costPrice, const Decimal &stock, const Decimal &quantity,
                                        const Decimal &price)
{
    const Decimal newStock = stock + quantity;
    if (newStock.isZero())
        return std::nullopt;
    const Decimal value = RoundUpCents(costPrice * stock + quantity * price);
    return RoundUpCents(value / newStock);
}

QString documentNumberText(const QDateTime &time)
{
    // Fixed width with a two-digit year: 2024-01-31 09:05:07 gives 240131090507.
    return time.toString(QStringLiteral("yyMMddHHmmss"));
}

Decimal amountOrZero(const QString &text, const QString &fieldCaption, Figure figure)
{
    // Text of blanks alone counts as empty and gives 0, so a caller that requires a figure must
    // test for that first, as addStockLine does.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Decimal();
    const std::optional<Decimal> number = parseTypedFigure(trimmed, figure);
    if (!number)
        throw ActionError(QStringLiteral("%1不是有效的数字，请重新输入！").arg(fieldCaption));
    return *number;
}

QString postStockDocument(const StockDocument &document)
{
    // Both amounts are parsed before the transaction opens, so a bad one throws before anything
    // has been written.
    const Decimal payable = amountOrZero(document.payable, QStringLiteral("应付金额"), Figure::Amount);
    const Decimal paid = amountOrZero(document.paid, QStringLiteral("实付金额"), Figure::Amount);
    // One clock reading serves both number and date. If freeDocumentNumber has to step past
    // midnight, the rows still carry the day of this reading.
    const QDateTime now = Clock::now();
    const QString today = dayText(now.date());
    const QString stockOperator = session().currentOperator;
    const bool inwards = raisesStock(document.type);

    // The values given to write() below must follow this column order; the same holds for
    // documentHead.
    static const RecordedInsert documentLine(QStringLiteral("jhsp"),
                                             {QStringLiteral("jhid"), QStringLiteral("djlx"), QStringLiteral("spid"),
                                              QStringLiteral("spmc"), QStringLiteral("lbid"), QStringLiteral("ggxh"),
                                              QStringLiteral("dw"), QStringLiteral("sj"), QStringLiteral("dj"),
                                              QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("ghs"),
                                              QStringLiteral("czy"), QStringLiteral("jhrq")});
    static const RecordedInsert documentHead(QStringLiteral("jhd"),
                                             {QStringLiteral("id"), QStringLiteral("jhrq"), QStringLiteral("ghsname"),
                                              QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("yhje"),
                                              QStringLiteral("czy"), QStringLiteral("bz")});
    Transaction transaction(Transaction::Kind::Posting);
    ServerEntry entry(QStringLiteral("stock"));
    const NewRowsToSummaries summaries({"jhd"});
    const QString number = freeDocumentNumber(now);
    for (const EnteredLine &line : enteredLines()) {
        // Supplier, operator and date come from the document and the session, not from what each
        // jhsp2 row stored, so all lines of a document agree on them.
        documentLine.write(entry, {number, document.type, line.spid, line.spmc, line.lbid, line.ggxh, line.dw, line.sj,
                                   line.dj, line.sl, line.zje, document.supplier, stockOperator, today});
        moveProduct(line, inwards, entry);
    }
    // The sixth value, yhje, is what was left unpaid: 100 payable and 95 paid record 5.
    documentHead.write(entry, {number, today, document.supplier, payable.toVariant(), paid.toVariant(),
                               (payable - paid).toVariant(), stockOperator, document.remarks.trimmed()});
    summaries.addNewRows();
    // Unfiltered like the SELECT in enteredLines; narrowing only one of the two would drop
    // unposted rows or leave posted ones to be posted again.
    Store::run(QStringLiteral("DELETE FROM jhsp2"));
    entry.queue();
    transaction.commit();
    return number;
}

} // namespace lb
