/*
 * Composes the handover slip as text from the shift's totals and converts it to GBK in one step at
 * the end. The payment figures are always printed; the goods sold, goods returned and top-up
 * blocks appear when the shift has them.
 */
#include "shift/handover_receipt.h"

#include "core/gbk.h"

namespace lb {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
// As wide as the paper, so the line is full and the next text starts below it without a line
// break. The row of equals signs works alike.
const QString kUnderscores(32, QLatin1Char('_'));

QString whole(const Decimal &value)
{
    return wholeFigure(value).toPlainText();
}

} // namespace

QByteArray buildHandoverReceipt(const ShiftTotals &t)
{
    QString text;
    text += QStringLiteral("          交班小票") + kCrLf;
    text += QString(32, QLatin1Char('='));
    text += QStringLiteral("开班时间：") + t.shiftStart + kCrLf;
    text += QStringLiteral("交班时间：") + t.handoverTime + kCrLf + kCrLf;
    text += QStringLiteral("交易总笔数：") + QString::number(t.saleCount) + kCrLf;
    text += QStringLiteral("交易总金额：") + whole(t.received) + kCrLf + kCrLf;
    text += QStringLiteral("交易总现金：") + whole(t.cash) + kCrLf;
    text += QStringLiteral("交易储值卡：") + whole(t.storedValue) + kCrLf;
    text += QStringLiteral("交易总银联卡：") + whole(t.card) + kCrLf;
    // The method's name becomes part of the label: 微信 prints as 交易微信：.
    for (const auto &[method, sum] : t.others)
        text += QStringLiteral("交易") + method.name + QStringLiteral("：") + whole(sum) + kCrLf;
    text += kUnderscores;
    if (t.sold) {
        text += QStringLiteral("销售商品总数量：") + t.sold->quantity.toPlainText() + kCrLf;
        text += QStringLiteral("销售商品总金额：") + t.sold->amount.toPlainText() + kCrLf + kCrLf;
    }
    if (t.returned) {
        text += QStringLiteral("退货商品总数量：") + t.returned->quantity.toPlainText() + kCrLf;
        text += QStringLiteral("退货商品总金额：") + t.returned->amount.toPlainText() + kCrLf + kCrLf;
        // The rule belongs to its block, so a missing block leaves no stray line.
        text += kUnderscores;
    }
    if (t.topUps) {
        text += QStringLiteral("会员充值：") + t.topUps->credited.toPlainText() + kCrLf;
        text += QStringLiteral("实收金额：") + t.topUps->received.toPlainText() + kCrLf;
        text += QStringLiteral("赠送金额：") + t.topUps->bonus.toPlainText() + kCrLf + kCrLf;
        text += kUnderscores;
    }
    // The first break ends the signature line and the other six feed blank paper.
    text += QStringLiteral("签名：") + kCrLf.repeated(7);
    return toGbk(text);
}

} // namespace lb
