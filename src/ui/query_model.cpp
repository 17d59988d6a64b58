#include "ui/query_model.h"

#include "store/store.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>

namespace lb {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Nulls first, then numbers by value, then texts.
bool lessThan(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b))
        return Decimal::fromVariant(a) < Decimal::fromVariant(b);
    if (isNumber(a) != isNumber(b))
        return isNumber(a);
    return a.toString() < b.toString();
}

// Odd row numbers (row index 0, 2, ...) light blue, even ones light green.
QColor bandColour(int row)
{
    return row % 2 == 0 ? QColor(227, 236, 249) : QColor(192, 220, 192);
}

} // namespace

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    return isNumber(value) ? Decimal::fromVariant(value).toPlainText() : value.toString();
}

QueryModel::QueryModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), markers_(columns_.size() + 1, SortMarker::None)
{
}

void QueryModel::load(const QString &sql, std::initializer_list<QVariant> values)
{
    load(sql, QVariantList(values));
}

void QueryModel::load(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = Store::run(sql, values);
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    QList<QList<QVariant>> rows;
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << query.value(i);
        rows << row;
    }
    setRecords(fields, std::move(rows));
}

// Each loaded row carries its load position as a hidden last value, so that the
// query's own order can be restored and a record followed across a sort.
void QueryModel::setRecords(const QStringList &fields, QList<QList<QVariant>> rows)
{
    beginResetModel();
    fields_ = fields;
    rows_ = std::move(rows);
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_[i] << QVariant(qlonglong(i));
    open_ = true;
    current_ = rows_.isEmpty() ? -1 : 0;
    endResetModel();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

void QueryModel::close()
{
    beginResetModel();
    fields_.clear();
    rows_.clear();
    open_ = false;
    current_ = -1;
    endResetModel();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

int QueryModel::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryModel::value(int record, const QString &field) const
{
    const int f = fieldIndex(field);
    if (record < 0 || record >= rows_.size() || f < 0)
        return {};
    return rows_[record][f];
}

Decimal QueryModel::number(int record, const QString &field) const
{
    return Decimal::fromVariant(value(record, field));
}

void QueryModel::setValue(int record, const QString &field, const QVariant &v)
{
    const int f = fieldIndex(field);
    if (record < 0 || record >= rows_.size() || f < 0)
        return;
    rows_[record][f] = v;
    emit dataChanged(index(record, 0), index(record, columnCount() - 1));
    emit footersChanged();
}

void QueryModel::removeRecord(int record)
{
    if (record < 0 || record >= rows_.size())
        return;
    // The current record stays current; when it is the one removed, the next one
    // (or the last, at the end) takes its place.
    const int next = record < current_ ? current_ - 1 : current_;
    beginRemoveRows(QModelIndex(), record, record);
    rows_.removeAt(record);
    endRemoveRows();
    current_ = rows_.isEmpty() ? -1 : std::min(next, int(rows_.size()) - 1);
    if (record < rows_.size()) // the row numbers below moved up
        emit dataChanged(index(record, 0), index(int(rows_.size()) - 1, 0));
    emit currentRecordChanged(current_);
    emit footersChanged();
}

void QueryModel::setCurrentRecord(int record)
{
    if (rows_.isEmpty())
        record = -1;
    else
        record = std::clamp(record, 0, int(rows_.size()) - 1);
    if (record == current_)
        return;
    current_ = record;
    emit currentRecordChanged(current_);
}

void QueryModel::sortBy(int fieldIdx, bool descending)
{
    const int key = fieldIdx < 0 ? int(fields_.size()) : fieldIdx; // no field: load order
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qlonglong> beforeOrder;
    for (const QModelIndex &i : before)
        beforeOrder << rows_[i.row()].last().toLongLong();
    const qlonglong currentOrder = current_ >= 0 ? rows_[current_].last().toLongLong() : -1;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QList<QVariant> &a, const QList<QVariant> &b) {
        return descending ? lessThan(b[key], a[key]) : lessThan(a[key], b[key]);
    });
    QHash<qlonglong, int> rowOfOrder;
    for (int i = 0; i < rows_.size(); ++i)
        rowOfOrder.insert(rows_[i].last().toLongLong(), i);
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(rowOfOrder.value(beforeOrder[k]), before[k].column());
    changePersistentIndexList(before, after);
    if (current_ >= 0)
        current_ = rowOfOrder.value(currentOrder);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (current_ >= 0)
        emit currentRecordChanged(current_);
}

void QueryModel::sortByColumn(int column)
{
    if (!open_ || column < 0 || column >= markers_.size())
        return;
    const QString field = column == 0 ? QString() : columns_[column - 1].field;
    const int f = field.isEmpty() ? -1 : fieldIndex(field);
    // A descending order on no field means nothing: the row-number column only
    // ever restores the query's own order.
    const bool descending = markers_[column] == SortMarker::Ascending && f >= 0;
    sortBy(f, descending);
    markers_[column] = descending ? SortMarker::Descending : SortMarker::Ascending;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

SortMarker QueryModel::sortMarker(int column) const
{
    return column >= 0 && column < markers_.size() ? markers_[column] : SortMarker::None;
}

QString QueryModel::footerText(int column) const
{
    if (column < 1 || column > columns_.size())
        return {};
    const GridColumn &c = columns_[column - 1];
    if (c.footer == Footer::Count)
        return QString::number(rows_.size());
    if (c.footer != Footer::Sum)
        return {};
    Decimal sum;
    const int f = fieldIndex(c.field);
    if (f >= 0)
        for (const auto &row : rows_)
            sum += Decimal::fromVariant(row[f]);
    return sum.toPlainText();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    if (role == Qt::BackgroundRole)
        return bandColour(index.row());
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return index.row() + 1;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        default:
            return {};
        }
    }
    const GridColumn &c = columns_[index.column() - 1];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value(index.row(), c.field));
    case Qt::EditRole:
        return value(index.row(), c.field);
    case Qt::TextAlignmentRole:
        return int(c.alignment);
    case Qt::ForegroundRole:
        return c.textColor;
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("序号");
    if (section <= columns_.size())
        return columns_[section - 1].caption;
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() > 0 && columns_[index.column() - 1].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &v, int role)
{
    if (role != Qt::EditRole || index.column() == 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = columns_[index.column() - 1].field;
    // Typed text in a number column stays a number, so that sorting and sums still see one.
    QVariant stored = v;
    if (v.typeId() == QMetaType::QString && isNumber(value(index.row(), field)))
        if (const auto n = Decimal::parse(v.toString().trimmed()))
            stored = n->toVariant();
    setValue(index.row(), field, stored);
    emit recordEdited(index.row(), field);
    return true;
}

} // namespace lb
