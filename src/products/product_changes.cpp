#include "products/product_changes.h"

#include "core/action_error.h"
#include "core/typed_figure.h"
#include "store/store.h"

namespace lb {
namespace {

const QString kId = QStringLiteral("id");

// The columns the product list edits; nothing else is ever named in a statement.
const QStringList kEditable{kId,
                            QStringLiteral("spmc"),
                            QStringLiteral("sj"),
                            QStringLiteral("ggxh"),
                            QStringLiteral("dw"),
                            QStringLiteral("lbid"),
                            QStringLiteral("sccs"),
                            QStringLiteral("jf")};

void updateProduct(const QString &storedId, const std::map<QString, QVariant> &cells)
{
    if (const auto renamed = cells.find(kId); renamed != cells.end()) {
        const QString newId = renamed->second.toString();
        if (newId != storedId && Store::scalar(QStringLiteral("SELECT 1 FROM spxx WHERE id = ?"), {newId}).isValid())
            throw ActionError(QStringLiteral("商品编号“%1”已存在！").arg(newId));
    }
    QStringList assignments;
    QVariantList values;
    for (const auto &[field, value] : cells) {
        assignments << field + QStringLiteral(" = ?");
        values << value;
    }
    values << storedId;
    Store::run(QStringLiteral("UPDATE spxx SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))), values);
}

} // namespace

QVariant productCellValue(const QString &field, const QVariant &typed)
{
    const QString text = typed.toString().trimmed();
    if (field == kId) {
        if (text.isEmpty())
            throw ActionError(QStringLiteral("商品编号不能为空！"));
        return text;
    }
    if (field == QLatin1String("sj")) {
        const auto price = parseTypedFigure(text, Figure::Amount);
        if (!price)
            throw ActionError(QStringLiteral("单价必须是数字！"));
        return price->toVariant();
    }
    if (field == QLatin1String("lbid")) {
        bool ok = false;
        const int category = text.toInt(&ok);
        if (!ok || category < 1 || category > 14)
            throw ActionError(QStringLiteral("类别必须是1到14的整数！"));
        return category;
    }
    if (field == QLatin1String("jf"))
        return text == QStringLiteral("是") ? 1 : 0;
    return typed.toString();
}

std::optional<QVariant> ProductChanges::value(const QString &storedId, const QString &field) const
{
    const auto product = cells_.find(storedId);
    if (product == cells_.end())
        return std::nullopt;
    const auto cell = product->second.find(field);
    if (cell == product->second.end())
        return std::nullopt;
    return cell->second;
}

std::map<QString, QVariant> ProductChanges::cellsOf(const QString &storedId) const
{
    const auto product = cells_.find(storedId);
    return product == cells_.end() ? std::map<QString, QVariant>() : product->second;
}

void ProductChanges::set(const QString &storedId, const QString &field, const QVariant &value)
{
    if (kEditable.contains(field))
        cells_[storedId][field] = value;
}

void ProductChanges::write(const QStringList &deletedIds) const
{
    try {
        Transaction transaction;
        // Deletions first: a code freed by a deleted product may be given to another one.
        for (const QString &id : deletedIds)
            Store::run(QStringLiteral("DELETE FROM spxx WHERE id = ?"), {id});
        for (const auto &[storedId, cells] : cells_)
            if (!deletedIds.contains(storedId))
                updateProduct(storedId, cells);
        transaction.commit();
    } catch (const ActionError &refused) {
        throw ActionError(QStringLiteral("修改未保存：") + refused.text());
    }
}

} // namespace lb
