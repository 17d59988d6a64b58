/*
 * Keeps the stock document being entered as jhsp2 rows. A code is looked up in spxx and the
 * product found goes back to the caller, which passes it in again with the typed texts to append a
 * row. Nothing is remembered here between the two calls, so adding compares product and code once
 * more. The payable covers one operator's rows, while the grid's statement covers everyone's.
 */
#include "stock/stock_lines.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "stock/stock_posting.h"
#include "store/store.h"

namespace lb {

std::optional<StockProduct> findStockProduct(const QString &code)
{
    QSqlQuery query =
        Store::run(QStringLiteral("SELECT id, spmc, lbid, ggxh, dw, sj, kc, scjj FROM spxx WHERE id = ?"), {code.trimmed()});
    if (!Store::next(query))
        return std::nullopt;
    // Values are taken by position, so the SELECT's column order must stay that of StockProduct's
    // members.
    return StockProduct{query.value(0).toString(),
                        query.value(1),
                        query.value(2),
                        query.value(3),
                        query.value(4),
                        query.value(5),
                        query.value(6),
                        query.value(7)};
}

void addStockLine(const std::optional<StockProduct> &product, const StockLineTexts &texts)
{
    const QString noProduct = QStringLiteral("没有商品与数量不能添加，请输入商品货号后回车！");
    const QString code = texts.code.trimmed();
    if (code.isEmpty() || texts.price.trimmed().isEmpty() || texts.quantity.trimmed().isEmpty())
        throw ActionError(noProduct);
    // The line must be the product whose code the user sees, looked up with Enter.
    if (!product || product->id != code)
        throw ActionError(noProduct);
    // Blank texts were refused above, so a zero here was really typed; text that does not parse
    // throws before the INSERT.
    const Decimal price = amountOrZero(texts.price, QStringLiteral("本次进价"), Figure::Amount);
    const Decimal quantity = amountOrZero(texts.quantity, QStringLiteral("数量"), Figure::Quantity);
    // zje is fixed when the line is added: 3 at 2.50 stores 7.50, and operatorPayable later sums
    // these stored values.
    Store::run(QStringLiteral("INSERT INTO jhsp2 (spid, spmc, lbid, ggxh, dw, sj, dj, sl, zje, ghs, czy, jhrq)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {product->id, product->spmc, product->lbid, product->ggxh, product->dw, product->sj, price.toVariant(),
                quantity.toVariant(), (quantity * price).toVariant(), texts.supplier, session().currentOperator,
                dayText(Clock::now().date())});
}

void deleteStockLine(const QVariant &rowid)
{
    Store::run(QStringLiteral("DELETE FROM jhsp2 WHERE rowid = ?"), {rowid});
}

std::optional<Decimal> operatorPayable()
{
    QSqlQuery query = Store::run(QStringLiteral("SELECT zje FROM jhsp2 WHERE czy = ?"), {session().currentOperator});
    // Stays empty until a first row arrives, so lines totalling 0 remain distinct from no lines.
    std::optional<Decimal> sum;
    while (Store::next(query))
        sum = sum.value_or(Decimal()) + Decimal::fromVariant(query.value(0));
    return sum;
}

QString stockLinesQuery()
{
    return QStringLiteral("SELECT rowid AS rid, spid, spmc, lbid, ggxh, dw, sj, dj, sl, zje, ghs, czy, jhrq"
                          " FROM jhsp2 ORDER BY rowid");
}

} // namespace lb
