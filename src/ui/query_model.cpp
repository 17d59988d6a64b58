#include "ui/query_model.h"

#include "store/store.h"

#include <QSqlRecord>
#include <algorithm>

namespace lb {

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Decimal::fromVariant(value).toPlainText();
    default:
        return value.toString();
    }
}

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

// Each loaded row carries its load position as a hidden last value, so that the
// query's own order can be restored.

} // namespace

QueryModel::QueryModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), markers_(columns_.size() + 1, SortMarker::None)
{
}

void QueryModel::load(const QString &sql, std::initializer_list<QVariant> values)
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
    beginRemoveRows(QModelIndex(), record, record);
    rows_.removeAt(record);
    endRemoveRows();
    if (current_ >= rows_.size())
        current_ = int(rows_.size()) - 1;
    emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, 0)); // row numbers moved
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
    const QList<QVariant> *currentRow = current_ >= 0 ? &rows_[current_] : nullptr;
    const QVariant currentOrder = currentRow ? currentRow->last() : QVariant();
    emit layoutAboutToBeChanged();
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QList<QVariant> &a, const QList<QVariant> &b) {
        return descending ? lessThan(b[key], a[key]) : lessThan(a[key], b[key]);
    });
    emit layoutChanged();
    if (currentOrder.isValid()) {
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].last() == currentOrder) {
                current_ = i;
                break;
            }
        emit currentRecordChanged(current_);
    }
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
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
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
    case Qt::BackgroundRole:
        // Banded rows: odd row numbers light blue, even ones light green.
        return (index.row() % 2 == 0) ? QColor(227, 236, 249) : QColor(192, 220, 192);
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
    setValue(index.row(), field, v);
    emit recordEdited(index.row(), field);
    return true;
}

} // namespace lb
