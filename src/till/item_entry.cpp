/*
 * Turns a typed or scanned code into one line of posxssp. A code that fits a label rule is taken
 * apart into scale code and quantity; another code is looked up as a product, then tested as a
 * payment code, and last offered as a new product. The product, the member's rate, the store rate
 * and a possible weighing go through priceLine, and its result is inserted under the current sale
 * number and operator. The Sale is told only after the insert.
 */
#include "till/item_entry.h"

#include "core/dialogs.h"
#include "core/session.h"
#include "store/label_rule_table.h"
#include "store/payment_methods.h"
#include "store/prepared_query.h"
#include "store/shop_settings.h"
#include "store/store.h"
#include "till/label_barcode.h"
#include "till/line_pricing.h"
#include "till/sale.h"

#include <QSqlQuery>

namespace lb {
namespace {

struct Product {
    QString id, name;
    Decimal price, cost;
    // Kept as the raw value so that it is written to the line just as spxx holds it, null
    // included.
    QVariant category;
    bool earnsPoints = false;
    bool discountable = false;
};

std::optional<Product> findProduct(const QString &id)
{
    PreparedQuery q =
        PreparedQuery::run(QStringLiteral("SELECT id, spmc, sj, cbj, lbid, jf, zk FROM spxx WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return Product{q.value(0).toString(),
                   q.value(1).toString(),
                   Decimal::fromVariant(q.value(2)),
                   Decimal::fromVariant(q.value(3)),
                   q.value(4),
                   q.value(5).toInt() != 0,
                   q.value(6).toInt() != 0};
}

std::optional<Decimal> memberRate(const SelectedMember &member)
{
    if (!member.attached)
        return std::nullopt;
    // A category without a usable rate gives no member discount.
    return Decimal::parse(member.rate);
}

// The name of the enabled method whose payment-code rule the code matches; read only for
// a code that is no product, so that a scan costs nothing more.
std::optional<QString> paymentCodeLooksLike(const QString &code)
{
    if (code.size() < kShortestPaymentCode)
        return std::nullopt;
    const std::optional<PaymentMethod> method = paymentMethodForCode(readPaymentMethods(true), code);
    return method ? std::optional<QString>(method->name) : std::nullopt;
}

} // namespace

ItemEntry::Result ItemEntry::enter(const QString &typed)
{
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return Result::NotAdded;
    Result result = Result::NotAdded;
    // The result starts as NotAdded and is assigned only when addLine returns, so an error thrown
    // inside it leaves NotAdded.
    runAction([&] { result = addLine(code); });
    return result;
}

ItemEntry::Result ItemEntry::addLine(const QString &code)
{
    // A shop without a stored rate counts as 1, which is no discount.
    const Decimal storeRate = readShopRates().zk.value_or(Decimal(1));
    Decimal quantity = 1;
    std::optional<Product> product;
    // The list is held in a local so that it outlives the rule pointer used below.
    const QList<LabelRule> labelRules = keptLabelRules();
    // Label rules come first: a fitting code is never looked up whole as a product. An unknown
    // scale code ends here too, without the offer to add a product.
    if (const LabelRule *rule = labelRuleFor(labelRules, code)) {
        const LabelBarcode label = readLabelBarcode(*rule, code);
        product = findProduct(label.scaleCode);
        if (!product) {
            dialogs().message(QStringLiteral("称重商品：") + label.scaleCode + QStringLiteral(" 不存在，请添加商品资料！"));
            return Result::NotAdded;
        }
        quantity = labelQuantity(label, product->price);
    } else {
        product = findProduct(code);
        // The payment test runs only when no product was found, so a product whose code resembles
        // a payment code can still be sold.
        if (const std::optional<QString> method = product ? std::nullopt : paymentCodeLooksLike(code)) {
            dialogs().message(QStringLiteral("这是顾客的%1付款码，不是商品：请在结算窗口扫描。").arg(*method));
            return Result::PaymentCode;
        }
        if (!product) {
            if (dialogs().confirm(QStringLiteral("这是新商品,确定要添加吗？"), QStringLiteral("提示："))
                && host_.offerNewProduct(code))
                return Result::Added;
            return Result::NotAdded;
        }
    }

    host_.showUnitPrice(product->price.toPlainText());

    LinePriceInput input{product->price, quantity, product->discountable, memberRate(sale_.member()), storeRate, {}};
    // Only codes of at most three significant digits ask the scale, and only when a port is set.
    // Without a weight, weightGrams stays empty and priceLine works from the quantity found above.
    if (isScaleCode(code) && host_.scalePort() != QStringLiteral("无")) {
        const Weighing weighing = host_.weigh();
        if (weighing.outcome == Weighing::Outcome::Weight)
            input.weightGrams = weighing.grams;
        else if (weighing.outcome == Weighing::Outcome::Failed)
            dialogs().message(QStringLiteral("计价秤端口设置错误！"));
    }
    const LinePrice line = priceLine(input);

    // dj keeps the undiscounted price next to the discounted zje, and overridePrice later divides
    // by dj to get a rate. The quantity is rounded to two decimals here, while the amount is
    // stored as priceLine gave it.
    PreparedQuery::run(QStringLiteral("INSERT INTO posxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, jf)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {sale_.number(), product->price.toVariant(), product->id, line.quantity.roundedTo(2).toVariant(),
                        line.unitPrice.toVariant(), session().currentOperator, line.rate.toVariant(),
                        line.amount.toVariant(), product->name, product->category, product->cost.toVariant(),
                        product->earnsPoints ? 1 : 0});
    sale_.addWrittenLine();
    return Result::Added;
}

} // namespace lb
