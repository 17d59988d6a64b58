/*
 * Holds a result as table rows read block by block, with its order, current record and footer
 * totals. Loading or closing cancels background work, replaces the rows inside a model reset, then
 * announces the current record and the footers. Each held row ends with an extra value, its fetch
 * position, by which an in-memory sort finds rows again. Sorts, block reads and totals may run in
 * the background; the counters sorts_ and loads_ mark a late outcome as stale. A footer is a base
 * taken from the whole result plus the changes made in memory since.
 */
#include "ui/query_model.h"

#include "core/action_error.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "ui/background_sort.h"
#include "ui/record_source.h"
#include "ui/result_aggregates.h"
#include "ui/sort_statement.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>

namespace lb {

namespace {

// Types not listed, bool among them, are compared and shown as text.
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

// Texts by code point, as SQLite compares their UTF-8 bytes: by UTF-16 units alone,
// characters beyond U+FFFF (surrogates) would come before U+E000 to U+FFFF.
bool textLessThan(const QString &a, const QString &b)
{
    const auto codePointOrder = [](char16_t c) {
        // Surrogates move up to 0xF800-0xFFFF and the units from 0xE000 move down to
        // 0xD800-0xF7FF: 0xD83D becomes 0xF83D and so sorts after 0xFFFD, which becomes 0xF7FD.
        return c < 0xD800 ? int(c) : c < 0xE000 ? c + 0x2000 : c - 0x800;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](QChar x, QChar y) {
        return codePointOrder(x.unicode()) < codePointOrder(y.unicode());
    });
}

// Nulls first, then numbers by value, then texts: the order SQLite's ORDER BY gives.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal, neither less than the other, as std::stable_sort needs of its
    // comparison.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b))
        return Decimal::fromVariant(a) < Decimal::fromVariant(b);
    if (isNumber(a) != isNumber(b))
        return isNumber(a);
    return textLessThan(a.toString(), b.toString());
}

// Odd row numbers (row index 0, 2, ...) light blue, even ones light green.
QColor bandColour(int row)
{
    return row % 2 == 0 ? QColor(227, 236, 249) : QColor(192, 220, 192);
}

// The values of a held row without its hidden fetch position.
bool sameRecord(const QList<QVariant> &a, const QList<QVariant> &b)
{
    // Both rows must already carry the position, as the last value is left out unseen.
    return std::equal(a.begin(), a.end() - 1, b.begin(), b.end() - 1);
}

} // namespace

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        // The shortest form at 15 digits is already plain text unless it needs an exponent.
        const QString text = QString::number(value.toDouble(), 'g', 15);
        if (!text.contains(QLatin1Char('e')) && text != QLatin1String("-0") && !text.contains(QLatin1Char('n')))
            return text;
        break;
    }
    default:
        break;
    }
    return isNumber(value) ? Decimal::fromVariant(value).toPlainText() : value.toString();
}

// Slot 0 of the markers and footers belongs to the row-number column, so columns_[c] has slot c +
// 1 in each.
QueryModel::QueryModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), markers_(columns_.size() + 1, SortMarker::None)
{
    resetFooters();
}

// The background callbacks hold this model's pointer, so running work is cancelled before the
// members go.
QueryModel::~QueryModel()
{
    cancelAggregates();
    cancelSort();
}

void QueryModel::load(const QString &sql, std::initializer_list<QVariant> values)
{
    load(sql, QVariantList(values));
}

void QueryModel::load(const QString &sql, const QVariantList &values, AggregatesReader footers)
{
    // Runs before anything is cancelled or reset, so an exception here leaves the former result in
    // place.
    QSqlQuery query = Store::run(sql, values);
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    cancelAggregates();
    cancelSort();
    beginResetModel();
    sql_ = sql;
    values_ = values;
    footerReader_ = footers ? std::move(footers) : statementAggregates(sql, values);
    sortField_ = -1;
    sortDescending_ = false;
    fields_ = fields;
    query_ = std::move(query);
    ahead_.reset();
    source_.reset();
    moreSorted_ = false;
    // Reads from query_ as many values as fields_ has names, so both must be set, and the old
    // look-ahead record dropped, before this.
    rows_ = readRecords(BlockSize, 0);
    open_ = true;
    current_ = rows_.isEmpty() ? -1 : 0;
    endResetModel();
    computeFooters();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

void QueryModel::load(std::shared_ptr<RecordSource> source)
{
    const QStringList fields = source->fields();
    // The first block is read before the model changes, so if this throws, the former rows stay.
    ResultBlock first = source->next(BlockSize);
    footerReader_ = {};
    sortDescending_ = false;
    // The source is kept only while it has more records, because sortByColumn refuses to sort as
    // long as one is held.
    showHeld(fields, std::move(first.records), first.more ? std::move(source) : nullptr);
}

void QueryModel::setRecords(const QStringList &fields, QList<QList<QVariant>> rows)
{
    showHeld(fields, std::move(rows), nullptr);
}

void QueryModel::showHeld(const QStringList &fields, QList<QList<QVariant>> rows, std::shared_ptr<RecordSource> source)
{
    cancelAggregates();
    cancelSort();
    beginResetModel();
    sql_.clear();
    values_.clear();
    sortField_ = -1;
    query_.reset();
    ahead_.reset();
    source_ = std::move(source);
    moreSorted_ = false;
    fields_ = fields;
    rows_ = std::move(rows);
    // The rows arrive with field values alone; the index added as last value is what sortInMemory
    // uses to restore this order.
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_[i] << QVariant(qlonglong(i));
    open_ = true;
    current_ = rows_.isEmpty() ? -1 : 0;
    endResetModel();
    computeFooters();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

void QueryModel::close()
{
    cancelAggregates();
    cancelSort();
    beginResetModel();
    sql_.clear();
    values_.clear();
    query_.reset();
    ahead_.reset();
    source_.reset();
    moreSorted_ = false;
    fields_.clear();
    rows_.clear();
    open_ = false;
    current_ = -1;
    resetFooters();
    endResetModel();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

// Reads up to limit records and numbers them from first. With a limit of 50 and exactly 50
// records, the look-ahead finds nothing and the statement is released at once, so no empty fetch
// follows. With 51, the last one waits in ahead_ and is the first record of the next call.
QList<QList<QVariant>> QueryModel::readRecords(qsizetype limit, qsizetype first)
{
    QList<QList<QVariant>> out;
    auto readOne = [this]() -> std::optional<QList<QVariant>> {
        // Exchanged rather than moved, since a moved-from optional still counts as holding a value
        // and would be returned again.
        if (ahead_)
            return std::exchange(ahead_, std::nullopt);
        if (!query_ || !query_->next())
            return std::nullopt;
        QList<QVariant> row;
        row.reserve(fields_.size() + 1);
        for (int i = 0; i < fields_.size(); ++i)
            row << query_->value(i);
        return row;
    };
    while (out.size() < limit) {
        std::optional<QList<QVariant>> row = readOne();
        if (!row)
            break;
        *row << QVariant(qlonglong(first + out.size()));
        out << std::move(*row);
    }
    // One record read ahead tells whether any remain; at the end the statement is let go.
    if (query_ && out.size() == limit)
        ahead_ = readOne();
    if (!ahead_)
        query_.reset();
    return out;
}

// Needs source_ to be set. If next throws, source_ is still held: fetchMore then drops it, while
// fetchAll passes the error on and keeps it.
QList<QList<QVariant>> QueryModel::readFromSource(qsizetype first)
{
    ResultBlock block = source_->next(BlockSize);
    if (!block.more)
        source_.reset();
    for (qsizetype i = 0; i < block.records.size(); ++i)
        block.records[i] << QVariant(qlonglong(first + i));
    return std::move(block.records);
}

// Nothing more is fetched while a sort or block read is under way: its records come next.
bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !isComplete() && !sorting_;
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // After a sort by query the remaining records come from the sorted statement. Outside a
    // transaction they arrive later, so this returns before the rows grow.
    if (moreSorted_) {
        readSortedBlock();
        return;
    }
    QList<QList<QVariant>> more;
    if (source_) {
        // A failed read is told once: the list ends at what was read, "查询" reads it again.
        runAction([&] {
            try {
                more = readFromSource(rows_.size());
            } catch (...) {
                source_.reset();
                throw;
            }
        });
    } else {
        more = readRecords(BlockSize, rows_.size());
    }
    // beginInsertRows needs at least one row, and an empty block would give it a last row before
    // the first.
    if (more.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + more.size()) - 1);
    rows_ << std::move(more);
    endInsertRows();
}

void QueryModel::fetchAll()
{
    // Must come first: fetchMore does nothing while a sort or block read is under way, so the loop
    // below would never end.
    cancelSort();
    while (query_)
        fetchMore();
    while (source_) {
        QList<QList<QVariant>> more = readFromSource(rows_.size());
        beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + more.size()) - 1);
        rows_ << std::move(more);
        endInsertRows();
    }
    if (!moreSorted_)
        return;
    QString error;
    const std::optional<ResultBlock> rest =
        readResultBlock(Store::database(), sortedSql_, sortedValues_, sortedRead_, -1, &error);
    // Unlike fetchMore, a failure reaches the caller as an exception, so a caller that gets past
    // this call has the whole list.
    if (!rest)
        throw ActionError(error);
    takeSortedBlock(*rest);
}

// Ignores case; when the result repeats a name, the first field wins.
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
    // Taken before the old value is overwritten. Changing 5 to 8 adds 3 to each Sum column on this
    // field, so the footers follow without a new read of the totals.
    const Decimal change = Decimal::fromVariant(v) - Decimal::fromVariant(rows_[record][f]);
    rows_[record][f] = v;
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].footer == Footer::Sum && fieldIndex(columns_[c].field) == f)
            footerChange_[c + 1] += change;
    emit dataChanged(index(record, 0), index(record, columnCount() - 1));
    emit footersChanged();
}

void QueryModel::removeRecord(int record)
{
    if (record < 0 || record >= rows_.size())
        return;
    // The footer changes are worked out while the row still exists, since number reads it from
    // rows_.
    footerChange_[0] -= 1; // the record count, whatever the columns show
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].footer == Footer::Count)
            footerChange_[c + 1] -= 1;
        else if (columns_[c].footer == Footer::Sum)
            footerChange_[c + 1] -= number(record, columns_[c].field);
    }
    // The current record stays current; when it is the one removed, the next one
    // (or the last, at the end) takes its place.
    const int next = record < current_ ? current_ - 1 : current_;
    beginRemoveRows(QModelIndex(), record, record);
    rows_.removeAt(record);
    endRemoveRows();
    // With five rows and row 4 current, removing row 1 gives 3, still the same record. Removing
    // row 4 itself leaves four rows and gives min(4, 3) = 3, the new last one.
    current_ = rows_.isEmpty() ? -1 : std::min(next, int(rows_.size()) - 1);
    if (record < rows_.size()) // the row numbers below moved up
        emit dataChanged(index(record, 0), index(int(rows_.size()) - 1, 0));
    // Sent even when the number is unchanged, as another record may now stand at it.
    emit currentRecordChanged(current_);
    emit footersChanged();
}

// The current record is -1 only for an empty list; otherwise a number out of range moves to the
// nearest row. Setting the same record again sends no signal.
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

// Sorts the held rows by the value shown, or by fetch position when there is no field. Row numbers
// change, so persistent indexes and the current record are noted by fetch position before the sort
// and looked up again after it.
void QueryModel::sortInMemory(int fieldIdx, bool descending)
{
    const int key = fieldIdx < 0 ? int(fields_.size()) : fieldIdx; // no field: fetch order
    // Sent before the persistent indexes are listed, because a view may create more of them in
    // answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qlonglong> beforeOrder;
    for (const QModelIndex &i : before)
        beforeOrder << rows_[i.row()].last().toLongLong();
    const qlonglong currentOrder = current_ >= 0 ? rows_[current_].last().toLongLong() : -1;
    // Each row's sort value by its fetch position, taken once rather than per comparison.
    QHash<qlonglong, QVariant> shown;
    for (const auto &row : rows_)
        shown.insert(row.last().toLongLong(), fieldIdx < 0 ? row[key] : valueShown(row, fieldIdx));
    // Stable, so rows with equal values keep the order they stand in now, such as that of an
    // earlier sort by another column.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QList<QVariant> &a, const QList<QVariant> &b) {
        const QVariant &x = shown[a.last().toLongLong()];
        const QVariant &y = shown[b.last().toLongLong()];
        // Descending swaps the two values instead of negating the result; negation would make
        // equal rows each less than the other.
        return descending ? lessThan(y, x) : lessThan(x, y);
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

// SQL counts result columns from 1, so field 0 becomes the term 1. This term binds no values and
// leaves the list empty.
QString QueryModel::orderTerm(int field, QVariantList &) const
{
    // By position: the result's names may repeat or need quoting.
    return QString::number(field + 1);
}

// Fills values with what the returned statement binds: the query's own values first, then those of
// the order term. Without a field the query is returned unchanged, in its own order.
QString QueryModel::orderedSql(int field, bool descending, QVariantList &values, bool inBlocks) const
{
    values = values_;
    if (field < 0)
        return sql_;
    QVariantList termValues;
    const QString term = orderTerm(field, termValues);
    values += termValues;
    return inBlocks ? sortedForBlocks(Store::database(), sql_, values_, term, termValues, descending)
                    : stablySorted(sql_, term, descending);
}

// Reads count records from offset and hands them to take, or reports the failure without calling
// it. Callers must not count on take having run on return: inside a transaction it has, otherwise
// it runs when the background read ends.
void QueryModel::readInOrder(const QString &sql, const QVariantList &values, qsizetype offset, qsizetype count,
                             const std::function<void(const ResultBlock &)> &take)
{
    const auto done = [take](const std::optional<ResultBlock> &block, const QString &error) {
        runAction([&] {
            if (!block)
                throw ActionError(error);
            take(*block);
        });
    };
    // Another connection would not see this transaction's uncommitted changes, so the read uses
    // this one and blocks until done.
    if (insideTransaction(Store::database())) {
        QString error;
        done(readResultBlock(Store::database(), sql, values, offset, count, &error), error);
        return;
    }
    // The number identifies this read. If it is 7 and cancelSort raises sorts_ to 8, an outcome
    // still on its way compares 7 with 8 and is dropped.
    const quint64 read = ++sorts_;
    using Outcome = std::pair<std::optional<ResultBlock>, QString>;
    sorting_ = BackgroundRead::start<Outcome>(
        Store::database().databaseName(),
        [sql, values, offset, count](const QSqlDatabase &db) {
            QString error;
            std::optional<ResultBlock> block = readResultBlock(db, sql, values, offset, count, &error);
            return Outcome{std::move(block), error};
        },
        [](const QSqlError &why) { return Outcome{std::nullopt, Store::failureText(why)}; }, this,
        [this, read, done](const Outcome &outcome) {
            if (read != sorts_)
                return; // cancelled, or a later read took over
            // Cleared before done changes the rows, since views may answer the change with
            // canFetchMore, which refuses while sorting_ is set.
            sorting_.reset();
            readingBlock_ = false;
            emit sortingChanged(false);
            done(outcome.first, outcome.second);
        });
    emit sortingChanged(true);
}

// Runs the query again in the new order and reads as many records as were held, so
// that the grid keeps its length and the current record can be found again.
void QueryModel::sortByQuery(int column, int fieldIdx, bool descending)
{
    QVariantList values;
    const QString sql = orderedSql(fieldIdx, descending, values, true);
    const qsizetype count = std::max<qsizetype>(rows_.size(), BlockSize);
    readInOrder(sql, values, 0, count, [this, sql, values, column, fieldIdx, descending](const ResultBlock &block) {
        // Stored only once the read has succeeded, so a failed or cancelled sort leaves the former
        // order and its further blocks as they were.
        sortedSql_ = sql;
        sortedValues_ = values;
        takeSorted(column, fieldIdx, descending, block);
    });
}

// Replaces the held rows with the first records of the new order and puts the current record back
// where it now stands.
void QueryModel::takeSorted(int column, int fieldIdx, bool descending, const ResultBlock &block)
{
    sortField_ = fieldIdx;
    sortDescending_ = descending;
    // The unread rest of the old statement is in the old order. Further records come from
    // sortedSql_, starting at sortedRead_.
    query_.reset();
    ahead_.reset();
    sortedRead_ = block.records.size();
    moreSorted_ = block.more;
    // A copy, because rows_ is replaced before the model is told the new place.
    const std::optional<QList<QVariant>> currentRow =
        current_ >= 0 ? std::optional(rows_[current_]) : std::nullopt;
    // The rows come back as stored: changes held in memory are gone, and with them their share of the footers.
    footerChange_.fill(Decimal());
    const qsizetype oldCount = rows_.size();
    QList<QList<QVariant>> fresh = block.records;
    for (qsizetype i = 0; i < fresh.size(); ++i)
        fresh[i] << QVariant(qlonglong(i));
    int newCurrent = fresh.isEmpty() ? -1 : 0;
    // Compares values, as positions differ between orders. Among identical records the first match
    // is taken; a record edited in memory or no longer in the block is not found, and the first
    // row becomes current.
    if (currentRow)
        for (int i = 0; i < fresh.size(); ++i)
            if (sameRecord(fresh[i], *currentRow)) {
                newCurrent = i;
                break;
            }
    // With the row count unchanged a layout change is enough, and views need not start over as
    // they do after a reset. Persistent indexes on the current record follow it; the others stay
    // at their row number. A different count needs the reset.
    if (fresh.size() == oldCount) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        rows_ = std::move(fresh);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex &i : before)
            after << (i.row() == current_ && newCurrent >= 0 ? index(newCurrent, i.column()) : i);
        changePersistentIndexList(before, after);
        current_ = newCurrent;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        beginResetModel();
        rows_ = std::move(fresh);
        current_ = newCurrent;
        endResetModel();
    }
    markers_[column] = descending ? SortMarker::Descending : SortMarker::Ascending;
    emit headerDataChanged(Qt::Horizontal, column, column);
    emit currentRecordChanged(current_);
    emit footersChanged();
}

void QueryModel::readSortedBlock()
{
    readInOrder(sortedSql_, sortedValues_, sortedRead_, BlockSize, [this](const ResultBlock &block) {
        takeSortedBlock(block);
    });
    // In a transaction the read is already over and sorting_ is null, so the flag stays false.
    // Otherwise it tells sortByColumn that a block is being read, not a sort.
    readingBlock_ = sorting_ != nullptr;
}

void QueryModel::takeSortedBlock(const ResultBlock &block)
{
    // Set before the empty check, so that an empty last block also ends the fetching.
    moreSorted_ = block.more;
    if (block.records.isEmpty())
        return;
    const qsizetype first = rows_.size();
    beginInsertRows(QModelIndex(), int(first), int(first + block.records.size()) - 1);
    // Positions continue from the sorted records read so far: after a first read of 100, numbered
    // 0 to 99, the next gets 100. The count is separate from rows_.size(), which removeRecord
    // lowers.
    for (const QList<QVariant> &record : block.records)
        rows_ << (QList<QVariant>(record) << QVariant(qlonglong(sortedRead_++)));
    endInsertRows();
}

void QueryModel::cancelSort()
{
    // Raised even when nothing runs, so an outcome belonging to an earlier number can no longer be
    // taken.
    ++sorts_;
    if (!sorting_)
        return;
    sorting_->cancel();
    sorting_.reset();
    readingBlock_ = false;
    emit sortingChanged(false);
}

void QueryModel::sortByColumn(int column)
{
    if (!open_ || column < 0 || column >= markers_.size())
        return;
    // Asking for a sort while one is running, on whichever column, only stops it; a running block
    // read does not stand in the way of a new sort.
    if (sorting_ && !readingBlock_) {
        cancelSort();
        return;
    }
    cancelSort(); // a further block of the old order is no longer wanted
    if (source_) {
        runAction([] { throw ActionError(QStringLiteral("全店报表只按时间排列，不能按此列排序。")); });
        return;
    }
    const QString field = column == 0 ? QString() : columns_[column - 1].field;
    const int f = field.isEmpty() ? -1 : fieldIndex(field);
    // A descending order on no field means nothing: the row-number column only
    // ever restores the query's own order.
    const bool descending = markers_[column] == SortMarker::Ascending && f >= 0;
    // Held rows fetched in the query's own order can be sorted where they are.
    if (isComplete() && sortField_ < 0) {
        // sortField_ stays negative, as the fetch positions still describe the query's own order
        // and a later sort can return to it.
        sortInMemory(f, descending);
        markers_[column] = descending ? SortMarker::Descending : SortMarker::Ascending;
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        // An incomplete list lacks records that may belong at the top, and rows read in a sorted
        // order carry that order in their positions, so the statement runs again.
        sortByQuery(column, f, descending);
    }
}

SortMarker QueryModel::sortMarker(int column) const
{
    return column >= 0 && column < markers_.size() ? markers_[column] : SortMarker::None;
}

// Lists the summed fields in column order, leaving out those the result lacks. takeAggregates
// applies the same test in the same order to match the sums to columns.
QStringList QueryModel::sumFields() const
{
    QStringList out;
    for (const GridColumn &c : columns_)
        if (c.footer == Footer::Sum && fieldIndex(c.field) >= 0)
            out << fields_[fieldIndex(c.field)];
    return out;
}

void QueryModel::resetFooters()
{
    footerBase_ = QList<Decimal>(columns_.size() + 1);
    footerChange_ = QList<Decimal>(columns_.size() + 1);
    // Until totals arrive, footerText stays empty and does not show these zeros as results.
    footersReady_ = false;
}

// A complete list is summed from the held rows. Otherwise the totals are read at once inside a
// transaction, or in the background, in which case footersChanged is sent again on arrival.
void QueryModel::computeFooters()
{
    resetFooters();
    if (isComplete()) {
        ResultAggregates held;
        held.count = rows_.size();
        for (const QString &field : sumFields()) {
            const int f = fieldIndex(field);
            Decimal sum;
            for (const auto &row : rows_)
                sum += Decimal::fromVariant(row[f]);
            held.sums << sum;
        }
        takeAggregates(held);
        return;
    }
    // Uncommitted changes are visible on this connection alone, so the totals are read here. A
    // failure throws, whereas a failed background read just leaves the footers empty.
    if (!source_ && insideTransaction(Store::database())) {
        QString error;
        std::optional<ResultAggregates> now = footerReader_(Store::database(), sumFields(), &error);
        if (!now)
            throw ActionError(error);
        takeAggregates(now);
        return;
    }
    const quint64 load = ++loads_;
    using Outcome = std::optional<ResultAggregates>;
    const auto take = [this, load](const Outcome &result) {
        if (load != loads_)
            return; // a later load took over
        aggregates_.reset();
        takeAggregates(result);
        emit footersChanged();
    };
    if (source_) {
        RecordSource::FooterRead footers = source_->footers(sumFields());
        aggregates_ = BackgroundRead::startWork<Outcome>(std::move(footers.read), std::move(footers.stop), this, take);
        return;
    }
    aggregates_ = BackgroundRead::start<Outcome>(
        Store::database().databaseName(),
        [read = footerReader_, fields = sumFields()](const QSqlDatabase &db) { return read(db, fields, nullptr); },
        [](const QSqlError &) { return Outcome(); }, this, take);
}

// For columns with Count, Sum, no footer and Sum, the sums 120 and 45 go to slots 2 and 4: s
// advances only at a column that sumFields listed.
void QueryModel::takeAggregates(const std::optional<ResultAggregates> &aggregates)
{
    if (!aggregates)
        return; // the footers stay empty; the rows themselves are shown
    int s = 0;
    const QStringList sums = sumFields();
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].footer == Footer::Count)
            footerBase_[c + 1] = Decimal(static_cast<long long>(aggregates->count));
        else if (columns_[c].footer == Footer::Sum && fieldIndex(columns_[c].field) >= 0)
            footerBase_[c + 1] = aggregates->sums.value(s++);
    }
    // Slot 0 keeps the record count even when no column shows one, for totalRecordCount.
    footerBase_[0] = Decimal(static_cast<long long>(aggregates->count));
    footersReady_ = true;
}

void QueryModel::cancelAggregates()
{
    // Raised first, so totals already on their way are recognised as belonging to an earlier load.
    ++loads_;
    if (aggregates_)
        aggregates_->cancel();
    aggregates_.reset();
}

// Returns -1 while the total is unknown. With 500 counted and 2 removed since, the result is 498;
// a complete list has already lost the removed rows.
qint64 QueryModel::totalRecordCount() const
{
    if (isComplete())
        return rows_.size();
    if (!footersReady_)
        return -1;
    return (footerBase_[0] + footerChange_[0]).toVariant().toLongLong();
}

QString QueryModel::footerText(int column) const
{
    if (column < 1 || column > columns_.size() || !footersReady_)
        return {};
    if (columns_[column - 1].footer == Footer::None)
        return {};
    return (footerBase_[column] + footerChange_[column]).toPlainText();
}

// Visits the whole result, fetched or not, until visit returns false, without adding rows to the
// grid. A complete list is visited in its shown order, with changes held in memory; otherwise the
// records are read anew and lack such changes.
void QueryModel::forEachRecord(const std::function<bool(const QList<QVariant> &record)> &visit) const
{
    // One list is reused for all visits, so a visitor that keeps a record must copy it.
    QList<QVariant> record(fields_.size());
    const auto visitShown = [&](const QList<QVariant> &values) {
        for (int i = 0; i < fields_.size(); ++i)
            record[i] = valueShown(values, i);
        return visit(record);
    };
    if (isComplete()) {
        for (const auto &row : rows_)
            if (!visitShown(row))
                return;
        return;
    }
    if (source_) {
        source_->forEach(visitShown);
        return;
    }
    QVariantList bound;
    // Uses the order of the last sort by query, so the records come in the order the grid shows.
    const QString sql = orderedSql(sortField_, sortDescending_, bound);
    QSqlQuery query = Store::run(sql, bound);
    QList<QVariant> values(fields_.size());
    while (query.next()) {
        for (int i = 0; i < fields_.size(); ++i)
            values[i] = query.value(i);
        if (!visitShown(values))
            return;
    }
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
    // Answered before the columns are told apart, so the band also covers the row-number column.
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
        // Display gives formatted text, while EditRole below gives the stored value with its type.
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
    // An invalid index has column -1 and keeps the base flags; the row-number column is never
    // editable.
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
    // Typing " 12 " over a number stores the number 12. Text that does not parse, or that replaces
    // a value that is not a number, is stored as given.
    if (v.typeId() == QMetaType::QString && isNumber(value(index.row(), field)))
        if (const auto n = Decimal::parse(v.toString().trimmed()))
            stored = n->toVariant();
    setValue(index.row(), field, stored);
    // Sent after setValue, so a receiver reading the record finds the new value and the footers
    // already adjusted.
    emit recordEdited(index.row(), field);
    return true;
}

} // namespace lb
