/*
 * Reports a priced sale twice: as the till's summary text and as rows of promoted_line. A
 * PromotedSale names promotions by their index in the book, so both functions need the very book
 * the sale was priced with.
 */
#include "promotions/promoted_lines.h"

#include "store/recorded_insert.h"

namespace lb {

QString promotionSummary(const PromotionBook &book, const PromotedSale &sale)
{
    QStringList each;
    for (const PromotionSaving &p : sale.promotions)
        each << book.promotions()[p.promotion].name + QLatin1Char(' ') + p.saving.toFixed(2);
    return QStringLiteral("促销优惠 %1：%2").arg(sale.saving.toFixed(2), each.join(QStringLiteral("，")));
}

void recordPromotedLines(const QString &saleNumber, const QString &time, const PromotionBook &book, const PromotedSale &sale,
                         ServerEntry &entry)
{
    // The values written below must keep the order of these columns.
    static const RecordedInsert promotedLine(QStringLiteral("promoted_line"),
                                             {QStringLiteral("xsid"), QStringLiteral("sale_line"),
                                              QStringLiteral("promotion"), QStringLiteral("name"), QStringLiteral("sl"),
                                              QStringLiteral("zhje"), QStringLiteral("saving"), QStringLiteral("xsrq")});
    for (int l = 0; l < sale.lines.size(); ++l)
        for (const PromotedShare &share : sale.lines[l].shares) {
            const Promotion &promotion = book.promotions()[share.promotion];
            // Sale lines are numbered from 1, and the promotion's id is stored because an index
            // means something only within this book. A line with two promotions gives two rows
            // with the same sale_line.
            promotedLine.write(entry, {saleNumber, l + 1, promotion.id, promotion.name, share.units.toVariant(),
                                       share.amount.toVariant(), share.saving.toVariant(), time});
        }
}

} // namespace lb
