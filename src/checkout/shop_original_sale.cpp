/*
 * Asks the shop server for sales posted by other tills and for what those tills have taken back.
 * thisTill gives the identity by which both queries leave out this till's own rows, which are
 * counted from its store instead. findOnShopServer builds the sale, and addOtherTillsReturns then
 * adds to its lines and payments. An UploadFailure becomes an ActionError, except where a sale of
 * this till can go on without the server.
 */
#include "checkout/shop_original_sale.h"

#include "core/action_error.h"
#include "shop_server/upload_failure.h"
#include "shop_server/window_server.h"
#include "store/outbox.h"

namespace lb {
namespace {

// The queries cast amounts to text, so that they become Decimals without passing through floating
// point. Text that is no number, or a null, counts as 0.
Decimal number(const QVariant &text)
{
    return Decimal::parseOrZero(text.toString());
}

ActionError unreachable(const QString &saleNumber)
{
    return ActionError(QStringLiteral("商店服务器未连接，查不到其他收银台的小票“%1”，请稍后再退货。").arg(saleNumber));
}

// Needs till, origin and number set in the sale, since different tills may have used the same
// number. The grouping matches soldLines, so a return sees the same kind of lines wherever the
// sale was posted.
QList<ReturnableLine> soldLinesOnServer(WindowServer &server, const OriginalSale &sale)
{
    QList<ReturnableLine> lines;
    for (const QVariantList &row :
         server.run(QStringLiteral(
                        "SELECT spid, dj::text, zje::text, dzl::text, spmc, lbid, cbj, sum(sl)::text, sum(zhje)::text"
                        " FROM lsxssp WHERE till = ? AND origin = ? AND xsid = ? AND sl > 0"
                        " GROUP BY spid, dj, zje, dzl, spmc, lbid, cbj ORDER BY min(line)"),
                    {sale.till, sale.origin, sale.number})) {
        ReturnableLine line;
        line.product = row.value(0).toString();
        line.price = number(row.value(1));
        line.unitPrice = number(row.value(2));
        line.rate = number(row.value(3));
        line.name = row.value(4).toString();
        line.category = row.value(5);
        line.cost = row.value(6);
        line.sold = number(row.value(7));
        line.soldAmount = number(row.value(8));
        lines << line;
    }
    return lines;
}

} // namespace

TillAndStore thisTill()
{
    WindowServer *server = windowServer();
    return server ? TillAndStore{server->settings().till, outboxOrigin()} : TillAndStore{};
}

std::optional<OriginalSale> findOnShopServer(const QString &saleNumber, const TillAndStore &self)
{
    WindowServer *server = windowServer();
    if (!server)
        return std::nullopt;
    try {
        // Looks at the returns of every till, as the number alone is known so far. The ActionError
        // thrown here is no UploadFailure and so passes the catch below unchanged.
        if (!server->run(QStringLiteral("SELECT 1 FROM sale_return WHERE xsid = ? LIMIT 1"), {saleNumber}).isEmpty())
            throw ActionError(QStringLiteral("单号“%1”是一张退货单，不能再对它退货。").arg(saleNumber));
        // Only the pair of this till and its present origin is left out; the same till number
        // under another origin can still be found. Of several matches the latest is taken, and at
        // equal times the lowest till number.
        const QList<QVariantList> found =
            server->run(QStringLiteral("SELECT till, origin, xsrq, hy, sfje::text, xyk::text, czk::text FROM posxsd"
                                       " WHERE id = ? AND NOT (till = ? AND origin = ?) ORDER BY xsrq DESC, till LIMIT 1"),
                        {saleNumber, self.till, self.origin});
        if (found.isEmpty())
            return std::nullopt;
        const QVariantList &row = found.first();
        OriginalSale sale;
        sale.number = saleNumber;
        sale.till = row.value(0).toInt();
        sale.origin = row.value(1).toString();
        sale.postedAt = row.value(2).toString();
        sale.memberCard = row.value(3).toString();
        sale.card = number(row.value(5));
        sale.stored = number(row.value(6));
        // Cash is again the remainder of sfje, and the loop below takes off each other method: 60
        // paid with 15 by card and 20 by another method leaves 25.
        sale.cash = number(row.value(4)) - sale.card - sale.stored;
        // Rows are grouped by method alone, so min(mc) settles on one name should a method appear
        // under several.
        for (const QVariantList &paid :
             server->run(QStringLiteral(
                             "SELECT method, min(mc), sum(amount)::text FROM sale_payment"
                             " WHERE till = ? AND origin = ? AND xsid = ? GROUP BY method ORDER BY min(entry), min(line)"),
                         {sale.till, sale.origin, saleNumber})) {
            OtherPaid other;
            other.method.id = paid.value(0).toInt();
            other.method.name = paid.value(1).toString();
            other.paid = number(paid.value(2));
            sale.cash -= other.paid;
            sale.others << other;
        }
        // Comes after till and origin are filled in, as the query reads them from the sale.
        sale.lines = soldLinesOnServer(*server, sale);
        return sale;
    } catch (const UploadFailure &) {
        throw unreachable(saleNumber);
    }
}

void addOtherTillsReturns(OriginalSale &sale, const TillAndStore &self)
{
    WindowServer *server = windowServer();
    if (!server)
        return;
    // This till's own returns are counted from its store, also those a restored backup
    // uploaded under its former origin: the server's rows of this till are left out.
    const QVariantList original{sale.till, sale.origin, sale.number, self.till};
    try {
        // Returned quantities are stored above 0 and are simply added. The break keeps a group
        // from counting on a second line with the same product, prices and rate.
        for (const QVariantList &row :
             server->run(QStringLiteral(
                             "SELECT spid, dj::text, zje::text, dzl::text, sum(sl)::text, sum(zhje)::text FROM returned_line"
                             " WHERE original_till = ? AND original_origin = ? AND original = ?"
                             " AND till <> ? GROUP BY spid, dj, zje, dzl"),
                         original))
            for (ReturnableLine &line : sale.lines)
                if (line.product == row.value(0).toString() && line.price == number(row.value(1))
                    && line.unitPrice == number(row.value(2)) && line.rate == number(row.value(3))) {
                    line.returned += number(row.value(4));
                    line.returnedAmount += number(row.value(5));
                    break;
                }
        // A return is matched to its own posting by till, origin and number together. coalesce
        // makes the sum 0 when no other till took anything back.
        const QList<QVariantList> stored =
            server->run(QStringLiteral("SELECT coalesce(sum(p.czk), 0)::text FROM posxsd p JOIN sale_return r"
                                       " ON p.till = r.till AND p.origin = r.origin AND p.id = r.xsid"
                                       " WHERE r.original_till = ? AND r.original_origin = ? AND r.original = ?"
                                       " AND r.till <> ?"),
                        original);
        // The summed czk of returns is below 0, so subtracting raises the amount given back: -12
        // adds 12.
        sale.storedGivenBack -= number(stored.value(0).value(0));
        // These sums stay below 0, the form addOthersGivenBack expects and the one this till's own
        // returns use.
        QList<std::pair<int, Decimal>> givenBack;
        for (const QVariantList &row :
             server->run(QStringLiteral("SELECT s.method, sum(s.amount)::text FROM sale_payment s JOIN sale_return r"
                                        " ON s.till = r.till AND s.origin = r.origin AND s.xsid = r.xsid"
                                        " WHERE r.original_till = ? AND r.original_origin = ? AND r.original = ?"
                                        " AND r.till <> ? GROUP BY s.method"),
                         original))
            givenBack.push_back({row.value(0).toInt(), number(row.value(1))});
        addOthersGivenBack(sale.others, givenBack);
    } catch (const UploadFailure &) {
        // This till's own sale can be taken back on what this till knows: a shop is not
        // stopped from taking goods back by a server that is away.
        if (sale.till != self.till || sale.origin != self.origin)
            throw unreachable(sale.number);
    }
}

} // namespace lb
