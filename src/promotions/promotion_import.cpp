/*
 * Describes the promotion sheet to the importer and writes its rows to the store. The table hands
 * out a writer and a row check, both of which turn a row into a promotion through
 * promotionFromSheet. The writer loads the stored promotions once, when constructed, and decides
 * from that snapshot whether a row is added, skipped or updated.
 */
#include "promotions/promotion_import.h"

#include "import/read_limits.h"
#include "promotions/promotion_rules.h"
#include "promotions/promotion_sheet.h"
#include "promotions/promotion_store.h"

namespace lb {
namespace {

std::unique_ptr<TableWriter> promotionWriter(const QStringList &fields, ExistingRows existing)
{
    return std::make_unique<PromotionImport>(fields, existing);
}

QString rowRefusal(const QStringList &fields, const QList<QVariant> &values)
{
    return promotionRefusal(promotionFromSheet(fields, values));
}

ImportTable promotions()
{
    QList<ImportField> fields;
    // The products cell carries a whole comma-separated list, so it gets the cell limit instead of
    // the one for imported text.
    for (const PromotionSheetField &f : promotionSheetFields())
        fields << ImportField{f.field,
                              f.caption,
                              {},
                              {},
                              f.field == QLatin1String("products") ? kLongestCell : kLongestImportedText};
    fields =
        explained(withHeadings(fields, {{QStringLiteral("name"), {QStringLiteral("促销名称"), QStringLiteral("活动名称")}},
                                        {QStringLiteral("kind"), {QStringLiteral("促销类型")}},
                                        {QStringLiteral("products"), {QStringLiteral("商品"), QStringLiteral("条码")}}}),
                  {{QStringLiteral("id"), QStringLiteral("留空为新促销")},
                   {QStringLiteral("weekdays"), QStringLiteral("如一三五，或每天")},
                   {QStringLiteral("products"), QStringLiteral("用逗号隔开")}});
    ImportTable table{QStringLiteral("促销"),
                      QStringLiteral("promotion"),
                      QStringLiteral("id"),
                      fields,
                      &promotionCellValue,
                      &promotionWriter,
                      &rowRefusal};
    table.keyOptional = true;
    return table;
}

} // namespace

const ImportTable &promotionImportTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ImportTable table = promotions();
    return table;
}

PromotionImport::PromotionImport(const QStringList &fields, ExistingRows existing)
    : fields_(fields), existing_(existing), idIndex_(fields.indexOf(QStringLiteral("id")))
{
    for (const Promotion &p : readPromotions())
        stored_.insert(p.id, p);
}

RowFate PromotionImport::write(const QList<QVariant> &values)
{
    // No id column (index -1), an empty cell or text that is no number all give 0, and the row is
    // then new unless the store holds a promotion numbered 0.
    const int id = idIndex_ < 0 ? 0 : values.at(idIndex_).toInt();
    const auto stored = stored_.constFind(id);
    if (stored == stored_.cend()) {
        writePromotion(promotionFromSheet(fields_, values)); // a number of its own
        return RowFate::Added;
    }
    if (existing_ == ExistingRows::Skip)
        return RowFate::Skipped;
    // The stored promotion goes in as the base the row's columns are applied to.
    writePromotion(promotionFromSheet(fields_, values, *stored));
    return RowFate::Updated;
}

} // namespace lb
