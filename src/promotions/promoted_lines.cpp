#include "promotions/promoted_lines.h"

#include "store/prepared_query.h"

namespace lb {

QString promotionSummary(const PromotionBook &book, const PromotedSale &sale)
{
    QStringList each;
    for (const PromotionSaving &p : sale.promotions)
        each << book.promotions()[p.promotion].name + QLatin1Char(' ') + p.saving.toFixed(2);
    return QStringLiteral("促销优惠 %1：%2").arg(sale.saving.toFixed(2), each.join(QStringLiteral("，")));
}

void recordPromotedLines(const QString &saleNumber, const QString &time, const PromotionBook &book,
                         const PromotedSale &sale)
{
    static const QString sql = QStringLiteral(
        "INSERT INTO promoted_line (xsid, line, promotion, name, sl, zhje, saving, xsrq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int l = 0; l < sale.lines.size(); ++l)
        for (const PromotedShare &share : sale.lines[l].shares) {
            const Promotion &promotion = book.promotions()[share.promotion];
            PreparedQuery::run(sql, {saleNumber, l + 1, promotion.id, promotion.name, share.units.toVariant(),
                                     share.amount.toVariant(), share.saving.toVariant(), time});
        }
}

} // namespace lb
