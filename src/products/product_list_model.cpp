/*
 * Shows the rows of `spxx` with the held edits laid over them. Loaded rows stay untouched while
 * editing: setData puts a converted value into the ProductChanges, and reading, sorting and
 * row-wise access ask there first, by the product's stored code, before falling back to the row. A
 * search drops the held edits; takeSaved copies them into the rows and must run only once they
 * have been written.
 */
#include "products/product_list_model.h"

#include "core/action_error.h"

namespace lb {
namespace {

QString yesNoText(const QVariant &value)
{
    return Decimal::fromVariant(value).isZero() ? QStringLiteral("否") : QStringLiteral("是");
}

} // namespace

// The order counts: the maintenance tab sets its 是/否 pick list on the grid's eighth column, which
// is "积分" here.
QList<GridColumn> productListColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    auto column = [](const char *field, const char *caption, int width, Qt::Alignment alignment) {
        GridColumn c;
        c.field = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.alignment = alignment;
        c.editable = true;
        return c;
    };
    return {column("id", "商品编号", 120, left), column("spmc", "商品名称", 180, left), column("sj", "单价", 70, right),
            column("ggxh", "规格", 90, left),    column("dw", "单位", 50, centre),      column("lbid", "类别", 50, centre),
            column("sccs", "产地", 100, left),   column("jf", "积分", 50, centre)};
}

ProductListModel::ProductListModel(QObject *parent) : QueryModel(productListColumns(), parent)
{
    followMasterData(); // the held edits lie over the rows and stay
}

void ProductListModel::search(const QString &code)
{
    // Cleared ahead of the load, so the edits are gone even if the load throws.
    changes_.clear();
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        load(QStringLiteral("SELECT * FROM spxx"));
    else
        load(QStringLiteral("SELECT * FROM spxx WHERE id = ?"), {trimmed});
}

void ProductListModel::takeSaved(int deletedRecord)
{
    // An edit may change the code itself. cellsOf returns a copy, looked up once per record before
    // setValue runs, so a new `id` does not cut off the record's remaining cells.
    for (int r = 0; r < recordCount(); ++r)
        for (const auto &[field, value] : changes_.cellsOf(storedId(r)))
            setValue(r, field, value);
    changes_.clear();
    // Removed last, because deletedRecord counts positions in the list before the removal.
    if (deletedRecord >= 0)
        removeRecord(deletedRecord);
}

QString ProductListModel::storedId(int record) const
{
    return value(record, QStringLiteral("id")).toString();
}

QVariant ProductListModel::shownValue(int record, const QString &field) const
{
    if (const auto held = changes_.value(storedId(record), field))
        return *held;
    return value(record, field);
}

QVariant ProductListModel::valueShown(const QList<QVariant> &values, int field) const
{
    // The held edits are keyed by the code in the row itself, not by an edited one.
    const qsizetype code = fields().indexOf(QStringLiteral("id"));
    if (const auto held = changes_.value(values[code].toString(), fields()[field]))
        return *held;
    return values[field];
}

// The stored value, or for a product with a held edit of the field the edit, bound.
QString ProductListModel::orderTerm(int field, QVariantList &values) const
{
    const std::map<QString, QVariant> held = changes_.valuesOf(fields()[field]);
    if (held.empty())
        return QueryModel::orderTerm(field, values);
    // With 5 held as `sj` of product 001 the term is CASE "id" WHEN ? THEN ? ELSE "sj" END, with
    // 001 and 5 bound. Code and value are appended in the order of their question marks.
    QString term = QStringLiteral("CASE \"id\"");
    for (const auto &[storedId, value] : held) {
        term += QStringLiteral(" WHEN ? THEN ?");
        values << storedId << value;
    }
    return term + QStringLiteral(" ELSE \"%1\" END").arg(fields()[field]);
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() == 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QueryModel::data(index, role);
    // Column 0 is the row number, so grid column 1 is columns()[0].
    const QString field = columns()[index.column() - 1].field;
    const QVariant v = shownValue(index.row(), field);
    // Display and edit role both get the text, so the pick list's editor starts from 是 or 否 and
    // not from a number.
    if (field == QLatin1String("jf") && !v.isNull())
        return yesNoText(v);
    return role == Qt::DisplayRole ? QVariant(displayText(v)) : v;
}

bool ProductListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() == 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = columns()[index.column() - 1].field;
    // A refused value leaves the cell as it was.
    const bool accepted = runAction([&] {
        // productCellValue throws before set() is entered, so a refused value leaves nothing held.
        // The last argument is the loaded value, even on a second edit of the cell; it is
        // qualified because the parameter `value` hides the inherited method.
        changes_.set(storedId(index.row()), field, productCellValue(field, value), QueryModel::value(index.row(), field));
    });
    if (accepted)
        emit dataChanged(index, index);
    return accepted;
}

} // namespace lb
