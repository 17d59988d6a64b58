/*
 * Holds the rules and the database writes for adding a product during a sale: the choice lists,
 * the catalogue question, the check of the typed fields and the storing. Callers run
 * newProductProblem() first and storeNewProduct() only when it returns an empty text, because
 * storing does not repeat the check. The answer from askCatalogue() serves twice: it proposes
 * field values, and queuesForCatalogue() uses it to decide whether the product is uploaded later.
 */
#include "catalogue/new_product.h"

#include "core/action_error.h"
#include "core/decimal.h"
#include "core/session.h"
#include "core/typed_figure.h"
#include "store/store.h"

namespace lb {

namespace {

bool hasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

} // namespace

const QStringList &productCategoryNames()
{
    // The position is what gets stored, as lbid: "小食品类" at index 1 is 2. Inserting or moving a
    // name would give products already stored another category; a new one belongs at the end.
    static const QStringList names = {
        QStringLiteral("其它类"), QStringLiteral("小食品类"), QStringLiteral("熟食类"),   QStringLiteral("日用品类"),
        QStringLiteral("调料类"), QStringLiteral("饮料类"),   QStringLiteral("乳制品类"), QStringLiteral("粮食类"),
        QStringLiteral("糕点类"), QStringLiteral("烟酒类"),   QStringLiteral("冷冻类"),   QStringLiteral("果蔬类"),
        QStringLiteral("家电类"), QStringLiteral("化工类"),
    };
    return names;
}

const QStringList &productUnitNames()
{
    // Units are stored as text, so their order affects only the list shown.
    static const QStringList names = {
        QStringLiteral("个"),   QStringLiteral("件"), QStringLiteral("瓶"), QStringLiteral("包"), QStringLiteral("箱"),
        QStringLiteral("条"),   QStringLiteral("斤"), QStringLiteral("台"), QStringLiteral("只"), QStringLiteral("把"),
        QStringLiteral("千克"), QStringLiteral("壶"), QStringLiteral("米"),
    };
    return names;
}

int categoryIdFor(int chosenIndex)
{
    // With 14 names, index 13 gives 14, while -1 and 14 are out of range and give 1, the id of
    // "其它类".
    return chosenIndex >= 0 && chosenIndex < productCategoryNames().size() ? chosenIndex + 1 : 1;
}

CatalogueAnswer askCatalogue(const CatalogueConnection &catalogue, const QString &code)
{
    CatalogueAnswer answer;
    try {
        const std::optional<CatalogueProduct> row = catalogue.lookup(code.trimmed());
        // Reached only when lookup() did not throw, so a failed lookup is not mistaken for a
        // product the catalogue lacks.
        answer.answered = true;
        // A row with a blank barcode or name is dropped but still counts as answered, so
        // lacksProduct() is true for it.
        if (row && hasText(row->barcode) && hasText(row->name))
            answer.product = row;
    } catch (const ActionError &) {
        // The dialog falls back to its defaults without a message.
    }
    return answer;
}

QString newProductProblem(const NewProduct &product)
{
    const std::pair<const QString *, Figure> typedFigures[] = {{&product.priceText, Figure::Amount},
                                                               {&product.costText, Figure::Amount},
                                                               {&product.openingStockText, Figure::Quantity}};
    // The first refusal is returned, in the order price, cost, opening stock, and before the price
    // is tested for being a number.
    for (const auto &[text, figure] : typedFigures)
        if (const std::optional<QString> refusal = typedFigureRefusal(*text, figure))
            return *refusal;
    const std::optional<Decimal> price = Decimal::parse(product.priceText.trimmed());
    // Typed text that is no number at all is told as such; a blank price reads as 0.
    if (!price && !product.priceText.trimmed().isEmpty())
        return QStringLiteral("售价必须是数字，请重新输入！");
    if (!price || price->isZero() || product.code.trimmed().isEmpty())
        return QStringLiteral("售价不能为0或货号不能为空，请重新输入！");
    return {};
}

bool queuesForCatalogue(const NewProduct &product, const CatalogueAnswer &answer)
{
    // An 8-character code the catalogue lacks is queued, a 7-character one is not; without an
    // answer neither is.
    return product.code.trimmed().size() > 7 && answer.lacksProduct();
}

void storeNewProduct(const NewProduct &product, const QString &saleNumber, bool queueForCatalogue)
{
    // Stored trimmed: a code with surrounding blanks could never be scanned again.
    const QString code = product.code.trimmed();
    // Converted once, so that the product, the sale line and the queue entry carry the same price.
    const QVariant price = Decimal::parseOrZero(product.priceText.trimmed()).toVariant();
    // A statement that throws leaves before commit(), and the inserts before it are undone.
    Transaction transaction;
    Store::run(QStringLiteral("INSERT INTO spxx (id, lbid, spmc, dw, ggxh, sj, sccs, cbj, kc)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {code, product.categoryId, product.name, product.unit, product.modelSize, price, product.origin,
                Decimal::parseOrZero(product.costText.trimmed()).toVariant(),
                Decimal::parseOrZero(product.openingStockText.trimmed()).toVariant()});
    // For a single unit the price stands unchanged in dj, zje and zhje: at 3.50 all three hold
    // 3.50.
    Store::run(QStringLiteral("INSERT INTO posxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid)"
                              " VALUES (?, ?, ?, 1, ?, ?, 1, ?, ?, ?)"),
               {saleNumber, price, code, price, session().currentOperator, price, product.name, product.categoryId});
    // sendQueuedProducts() reads this copy later. Cost and opening stock are not part of it.
    if (queueForCatalogue)
        Store::run(QStringLiteral("INSERT INTO spxx2 (id, lbid, spmc, dw, ggxh, sj, sccs) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {code, product.categoryId, product.name, product.unit, product.modelSize, price, product.origin});
    transaction.commit();
}

} // namespace lb
