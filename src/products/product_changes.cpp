#include "products/product_changes.h"

#include "core/action_error.h"
#include "core/code_text.h"
#include "core/typed_figure.h"
#include "store/prepared_query.h"
#include "store/store.h"
#include "ui/stored_values.h"

#include <QRegularExpression>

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

// The code a product has after the batch, when the batch gives it another.
std::optional<QString> newCode(const QString &storedId, const std::map<QString, QVariant> &cells)
{
    const auto code = cells.find(kId);
    if (code == cells.end() || code->second.toString() == storedId)
        return std::nullopt;
    return code->second.toString();
}

// The code a renamed product carries while the batch is written: no code a person can
// type starts with a control character.
QString codeWhileRenaming(const QString &storedId)
{
    return QChar(0x1) + storedId;
}

// Writes the cells of the product now stored under `currentId`.
void updateProduct(const QString &currentId, const std::map<QString, QVariant> &cells, const std::optional<QString> &code)
{
    // Every renamed product has left its code by now: a code still present is kept by
    // another product after the batch too.
    if (code && Store::scalar(QStringLiteral("SELECT 1 FROM spxx WHERE id = ?"), {*code}).isValid())
        throw ActionError(QStringLiteral("商品编号“%1”已存在！").arg(*code));
    QStringList assignments;
    QVariantList values;
    for (const auto &[field, value] : cells) {
        assignments << field + QStringLiteral(" = ?");
        values << value;
    }
    values << currentId;
    Store::run(QStringLiteral("UPDATE spxx SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))), values);
}

QVariant figureValue(const QString &text, Figure figure, const char *notNumber)
{
    const auto value = parseTypedFigure(text, figure);
    if (!value)
        throw ActionError(QString::fromUtf8(notNumber));
    return value->toVariant();
}

} // namespace

QVariant productCellValue(const QString &field, const QVariant &typed)
{
    const QString text = typed.toString().trimmed();
    if (field == kId) {
        if (text.isEmpty())
            throw ActionError(QStringLiteral("商品编号不能为空！"));
        if (hasControlCharacter(text))
            throw ActionError(QStringLiteral("商品编号不能含换行或控制字符！"));
        // A long code a spreadsheet wrote as a number has lost its digits.
        static const QRegularExpression scientific(QStringLiteral("^[+-]?\\d+(\\.\\d+)?[eE][+-]?\\d+$"));
        if (scientific.match(text).hasMatch())
            throw ActionError(
                QStringLiteral("商品编号“%1”是科学计数法，原来的数字已经丢失：请在表格里把这一列设为文本后重新导出。")
                    .arg(text));
        return text;
    }
    if (field == QLatin1String("sj"))
        return figureValue(text, Figure::Amount, "单价必须是数字！");
    if (field == QLatin1String("cbj") || field == QLatin1String("scjj"))
        return figureValue(text, Figure::Amount, "进价必须是数字！");
    if (field == QLatin1String("kc"))
        return figureValue(text, Figure::Quantity, "库存必须是数字！");
    if (field == QLatin1String("lbid")) {
        bool ok = false;
        const int category = text.toInt(&ok);
        if (!ok || category < 1 || category > 14)
            throw ActionError(QStringLiteral("类别必须是1到14的整数！"));
        return category;
    }
    if (field == QLatin1String("jf") || field == QLatin1String("zk")) {
        // The list shows 是/否; a file may hold the stored 1/0.
        if (text == QStringLiteral("是") || text == QLatin1String("1"))
            return 1;
        if (text == QStringLiteral("否") || text == QLatin1String("0") || text.isEmpty())
            return 0;
        throw ActionError(QStringLiteral("积分、折扣标记必须是“是”或“否”！"));
    }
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

std::map<QString, QVariant> ProductChanges::valuesOf(const QString &field) const
{
    std::map<QString, QVariant> values;
    for (const auto &[storedId, cells] : cells_)
        if (const auto cell = cells.find(field); cell != cells.end())
            values.emplace(storedId, cell->second);
    return values;
}

void ProductChanges::set(const QString &storedId, const QString &field, const QVariant &value, const QVariant &read)
{
    if (!kEditable.contains(field))
        return;
    cells_[storedId][field] = value;
    read_[storedId].try_emplace(field, read);
}

void ProductChanges::refuseChangedMeanwhile(const QStringList &deletedIds) const
{
    for (const auto &[storedId, read] : read_) {
        if (deletedIds.contains(storedId))
            continue;
        QStringList fields;
        for (const auto &[field, value] : read)
            fields << field;
        PreparedQuery now =
            PreparedQuery::run(QStringLiteral("SELECT %1 FROM spxx WHERE id = ?").arg(fields.join(u',')), {storedId});
        if (!now.next())
            continue; // gone: the update tells it
        int column = 0;
        for (const auto &[field, value] : read) {
            const QVariant stored = now.value(column++);
            if (storedLessThan(stored, value) || storedLessThan(value, stored))
                throw ActionError(
                    QStringLiteral("商品 %1 在您修改期间已被改动，数据没有保存。请重新查询，再修改一次。").arg(storedId));
        }
    }
}

void ProductChanges::write(const QStringList &deletedIds) const
{
    try {
        Transaction transaction;
        refuseChangedMeanwhile(deletedIds);
        // Deletions first: a code freed by a deleted product may be given to another one.
        for (const QString &id : deletedIds)
            Store::run(QStringLiteral("DELETE FROM spxx WHERE id = ?"), {id});
        // Renamed products give up their codes first, so that a code may pass along a
        // chain (1 to 2, 2 to 3): only the codes after the whole batch must be unique.
        for (const auto &[storedId, cells] : cells_)
            if (!deletedIds.contains(storedId) && newCode(storedId, cells))
                Store::run(QStringLiteral("UPDATE spxx SET id = ? WHERE id = ?"), {codeWhileRenaming(storedId), storedId});
        for (const auto &[storedId, cells] : cells_) {
            if (deletedIds.contains(storedId))
                continue;
            const std::optional<QString> code = newCode(storedId, cells);
            updateProduct(code ? codeWhileRenaming(storedId) : storedId, cells, code);
        }
        transaction.commit();
    } catch (const ActionError &refused) {
        throw ActionError(QStringLiteral("修改未保存：") + refused.text());
    }
}

} // namespace lb
