/*
 * Turns a sale into the exact bytes a receipt printer gets, by joining header, item, promotion and
 * totals blocks. Layout is counted in GBK bytes, where a Chinese character takes two bytes and two
 * columns, so texts are converted before they are padded. Marks are added afterwards by editing
 * the finished bytes, which lets a fresh receipt and a stored one share the same step.
 */
#include "checkout/sale_receipt.h"

#include "checkout/receipt_barcode.h"
#include "checkout/space_fill.h"
#include "core/clock.h"
#include "core/gbk.h"
#include "core/texts.h"
#include "devices/raw_printer.h"
#include "store/config_file.h"
#include "till/sale.h"

namespace lb {
namespace {

const QByteArray kCrLf("\r\n");
// ESC p 0 100 100: pulse on drawer pin 2, which opens the cash drawer.
const QByteArray kDrawerPulse("\x1b\x70\x00\x64\x64", 5);

// A number right-aligned in its column; a text wider than the column is written whole.
QByteArray column(const Decimal &value, int width)
{
    // Measured after conversion, so the size is in printer columns: "12.5" in a width of 7 gets
    // three spaces before it.
    const QByteArray text = toGbk(value.toPlainText());
    return toGbk(SpaceFill(text.size(), width)) + text;
}

// A text followed by spaces up to the width.
QByteArray padded(const QString &text, int width)
{
    const QByteArray bytes = toGbk(text);
    return bytes + toGbk(SpaceFill(bytes.size(), width));
}

QByteArray headerBlock(const ShopSettings &prt, const QString &saleNumber, const QDateTime &now, bool numberAsBarcode)
{
    QByteArray out;
    out += toGbk(prt.bt1.value_or(QString())) + kCrLf;
    out += toGbk(prt.bt2.value_or(QString())) + kCrLf;
    // Fills all 32 columns, so the printer wraps by itself and no line end is added.
    out += QByteArray(32, '_');
    out += toGbk(QStringLiteral("单号：") + saleNumber) + kCrLf;
    out += toGbk(QStringLiteral("时间：") + timeText(now)) + kCrLf;
    if (numberAsBarcode)
        out += code128Barcode(saleNumber);
    // One column short on purpose of the layout: the two-column character that follows does not
    // fit in column 32 and starts a new line. The heading below is 31 columns wide too, so the
    // rule after it wraps the same way, and its 16 double-width characters then fill 32 columns.
    // Changing any of these widths shifts the lines after it.
    out += QByteArray(31, '_');
    out += toGbk(QStringLiteral("商品    单价  数量  折扣  金额 "));
    out += toGbk(QString(16, QChar(0xFFE3))); // full-width macron, a rule under the heading
    return out;
}

QByteArray lineBlock(const QList<SaleReceiptLine> &lines)
{
    QByteArray out;
    for (const SaleReceiptLine &line : lines) {
        // The cut counts characters, not columns: a name of 20 Chinese characters is kept whole,
        // takes 40 columns and runs on to a second line.
        out += toGbk(line.name.left(32)) + kCrLf;
        // The widths add up to 30 of the 32 columns; a number wider than its column pushes the
        // rest of the line to the right.
        out += column(line.price, 12) + column(line.quantity, 5) + column(line.rate, 6) + column(line.amount, 7) + kCrLf;
    }
    return out;
}

// Each promotion on a line of its own: its name (the first 9 characters) and its saving.
QByteArray promotionBlock(const QList<ReceiptPromotion> &promotions)
{
    QByteArray out;
    for (const ReceiptPromotion &p : promotions) {
        // The saving is built first because its length sets the room for the name: "-3.00" takes 5
        // bytes and leaves 27, so savings end at column 32. Label and name need at most 5 + 18 =
        // 23 bytes.
        const QByteArray saving = toGbk(QStringLiteral("-") + p.saving.toFixed(2));
        out += padded(QStringLiteral("促销:") + p.name.left(9), 32 - int(saving.size())) + saving + kCrLf;
    }
    return out;
}

QByteArray totalsBlock(const ShopSettings &prt, const ReceiptAmounts &amounts)
{
    const QByteArray rule(32, '=');
    QByteArray out;
    // The rule fills its line and needs no line end. Label, padded amount and second label take 6
    // + 10 + 6 = 22 columns, leaving 10 for the discount.
    out += rule + toGbk(QStringLiteral("合计：")) + padded(amounts.due, 10) + toGbk(QStringLiteral("优惠："))
           + toGbk(amounts.discount) + kCrLf;
    out += toGbk(QStringLiteral("实收：")) + padded(amounts.cash, 10) + toGbk(QStringLiteral("找零："))
           + toGbk(amounts.change) + kCrLf;
    // Any cash above 0 names the sale as cash, even when a card paid part of it; "0" or text that
    // is not a number gives the card wording.
    const bool paidInCash = Decimal::parseOrZero(amounts.cash) > Decimal(0);
    out += toGbk(QStringLiteral("付款方式：") + (paidInCash ? QStringLiteral("现金") : QStringLiteral("银联卡/储值卡")))
           + kCrLf;
    out += rule + kCrLf;
    out += toGbk(prt.foot1.value_or(QString())) + kCrLf + toGbk(prt.foot2.value_or(QString()));
    // The first of the seven ends the foot2 line, the other six feed blank paper.
    out += kCrLf.repeated(7);
    // Has to stay the very last bytes: reprintedReceipt removes the pulse only where the document
    // ends with it.
    out += kDrawerPulse;
    return out;
}

} // namespace

QByteArray buildSaleReceipt(const ShopSettings &prt, const QString &saleNumber, const QDateTime &now,
                            const QList<SaleReceiptLine> &lines, const ReceiptAmounts &amounts, bool numberAsBarcode,
                            const QList<ReceiptPromotion> &promotions)
{
    return headerBlock(prt, saleNumber, now, numberAsBarcode) + lineBlock(lines) + promotionBlock(promotions)
           + totalsBlock(prt, amounts);
}

QByteArray markedUnderTitle(const QByteArray &receipt, const QStringList &marks)
{
    QByteArray lines;
    for (const QString &mark : marks)
        lines += toGbk(mark) + kCrLf;
    // The first line end closes the title, even an empty one. GBK never uses CR or LF inside a
    // character, so the search cannot split one. Without a line end the marks go to the front.
    const qsizetype titleEnd = receipt.indexOf(kCrLf);
    return QByteArray(receipt).insert(titleEnd < 0 ? 0 : titleEnd + kCrLf.size(), lines);
}

QByteArray reprintedReceipt(const QByteArray &printed)
{
    QByteArray again = printed;
    if (again.endsWith(kDrawerPulse))
        again.chop(kDrawerPulse.size());
    // Inserted straight under the title, so on a return's receipt this mark stands above the
    // "退货小票" stored with it.
    return markedUnderTitle(again, {QStringLiteral("（重打）")});
}

QByteArray PrintSaleReceipt(Sale &sale, const ReceiptAmounts &amounts, const QStringList &marks)
{
    const QString printer = ReadConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"));
    const ShopSettings prt = readShopSettings();
    QueryModel *view = sale.lines();
    QList<SaleReceiptLine> lines;
    for (int r = 0; r < view->recordCount(); ++r) {
        lines.append({view->value(r, QStringLiteral("spmc")).toString(), view->number(r, QStringLiteral("dj")),
                      view->number(r, QStringLiteral("sl")), view->number(r, QStringLiteral("dzl")),
                      view->number(r, QStringLiteral("zhje"))});
    }
    QList<ReceiptPromotion> promotions;
    // Each saving holds an index into the promotion book's list, which supplies the name, so both
    // must come from the same sale state.
    for (const PromotionSaving &p : sale.promoted().promotions)
        promotions.append({sale.promotionBook().promotions()[p.promotion].name, p.saving});
    // Walking the lines leaves the till on the last one.
    view->setCurrentRecord(view->recordCount() - 1);
    QByteArray document =
        buildSaleReceipt(prt, sale.number(), Clock::now(), lines, amounts,
                         configFlagIsYes(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("xptm"))), promotions);
    if (!marks.isEmpty())
        document = markedUnderTitle(document, marks);
    PrintRaw(printer, QStringLiteral("PaperFeed"), document);
    // The marks are included, so the copy that postSale keeps matches what was sent to the
    // printer.
    return document;
}

} // namespace lb
