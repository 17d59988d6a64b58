/*
 * Table model over the records of a query, of a record source or of a given set. A load shows a
 * first block; blocks_ or source_ is kept only while more remains to be read. Further blocks,
 * refreshes and new orders of a query come through readLater, one read at a time, and raising
 * reads_ makes a late result be ignored. A sort either reorders the held rows or runs the query
 * again. Model column 0 is the row number, so columns_[c] is model column c + 1, in markers_ and
 * footers_ too.
 */
#include "ui/query_model.h"

#include "core/action_error.h"
#include "store/master_data_notice.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "ui/record_source.h"
#include "ui/sort_statement.h"

#include <algorithm>

namespace lb {

namespace {

// Odd row numbers (row index 0, 2, ...) light blue, even ones light green.
QColor bandColour(int row)
{
    return row % 2 == 0 ? QColor(227, 236, 249) : QColor(192, 220, 192);
}

} // namespace

QueryModel::QueryModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), markers_(columns_.size() + 1, SortMarker::None)
{
    footers_.begin(QList<Footer>(columns_.size() + 1, Footer::None));
}

QueryModel::~QueryModel()
{
    cancelSort();
}

void QueryModel::load(const QString &sql, std::initializer_list<QVariant> values)
{
    load(sql, QVariantList(values));
}

void QueryModel::load(const QString &sql, const QVariantList &values, AggregatesReader footers)
{
    StatementBlocks blocks(sql, values);
    // Read before anything is changed, so a read that throws leaves the list shown so far as it
    // was.
    ResultBlock first = blocks.readNow(BlockSize);
    cancelSort();
    sql_ = sql;
    values_ = values;
    footerReader_ = footers ? std::move(footers) : statementAggregates(sql, values);
    sortField_ = -1;
    sortDescending_ = false;
    blocks_.reset();
    if (first.more)
        blocks_ = std::move(blocks);
    source_.reset();
    showFirst(first.fields, std::move(first.records));
}

void QueryModel::load(std::shared_ptr<RecordSource> source)
{
    // Copied out now, because source may have been moved away by the time the fields are shown.
    const QStringList fields = source->fields();
    ResultBlock first = source->next(BlockSize);
    cancelSort();
    sql_.clear();
    values_.clear();
    footerReader_ = {};
    sortField_ = -1;
    sortDescending_ = false;
    blocks_.reset();
    // A source that ended within its first block is not kept; the footers are then summed from the
    // held rows.
    source_ = first.more ? std::move(source) : nullptr;
    showFirst(fields, std::move(first.records));
}

void QueryModel::setRecords(const QStringList &fields, QList<QList<QVariant>> rows)
{
    // With neither statement nor source these rows are the whole list, and refresh leaves them
    // alone because sql_ is empty.
    cancelSort();
    sql_.clear();
    values_.clear();
    sortField_ = -1;
    blocks_.reset();
    source_.reset();
    showFirst(fields, std::move(rows));
}

// The common end of the loads. Callers set blocks_ and source_ first, because computeFooters
// chooses its way by whether the list is complete. The signals come last, when rows, current
// record and footers belong to the new list.
void QueryModel::showFirst(const QStringList &fields, QList<QList<QVariant>> rows)
{
    heldSortColumn_ = -1;
    beginResetModel();
    fields_ = fields;
    rows_.restart(std::move(rows));
    open_ = true;
    current_ = rows_.isEmpty() ? -1 : 0;
    endResetModel();
    computeFooters();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

// mayRefresh is asked anew at each notice, and an empty function means yes. With this as the
// connection's context, the connection ends with the model.
void QueryModel::followMasterData(std::function<bool()> mayRefresh)
{
    connect(&MasterDataNotice::instance(), &MasterDataNotice::cameDown, this, [this, mayRefresh] {
        if (!mayRefresh || mayRefresh())
            refresh();
    });
}

// Reads the query again in the background, as many records as are held but at least one block, and
// swaps them in. A closed list, one without a statement and one still reading from a source are
// left as they are.
void QueryModel::refresh()
{
    if (!open_ || sql_.isEmpty() || source_)
        return;
    if (reading_) {
        refreshWanted_ = true; // once the read under way has ended
        return;
    }
    refreshWanted_ = false;
    QVariantList values = values_;
    // sortField_ is set only by a sort through the query; a sort done in memory is repeated after
    // the read instead.
    const QString sql = sortField_ < 0 ? sql_ : orderedSql(sortField_, sortDescending_, values, true);
    StatementBlocks again(sql, values);
    const qsizetype count = std::max<qsizetype>(rows_.size(), BlockSize);
    readLater(again, count, ReadKind::Refresh, [this, again](const ResultBlock &block) mutable {
        // Moves the new statement's position past the records just read, so that the next block
        // continues from there.
        again.advance(block);
        blocks_.reset();
        if (again.more())
            blocks_ = std::move(again);
        // With the same number of rows dataChanged is enough, and the view keeps its selection and
        // scroll position, which a reset would lose.
        if (block.records.size() == rows_.size()) {
            rows_.restart(block.records);
            if (!rows_.isEmpty())
                emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount() - 1));
        } else {
            beginResetModel();
            rows_.restart(block.records);
            // Current row 7 becomes 4 when only five records come back.
            current_ = rows_.isEmpty() ? -1 : std::clamp(current_, 0, int(rows_.size()) - 1);
            endResetModel();
            emit currentRecordChanged(current_);
        }
        // The records came back in the query's own order, so a sort held in memory has to be done
        // again; that takes all records in hand.
        if (heldSortColumn_ > 0 && isComplete()) {
            const int f = fieldIndex(columns_[heldSortColumn_ - 1].field);
            sortInMemory(f, markers_[heldSortColumn_] == SortMarker::Descending);
        }
        // Starts a new footer load, which also drops the changes added for values that were held
        // only in memory.
        computeFooters();
        emit footersChanged();
    });
}

void QueryModel::close()
{
    cancelSort();
    beginResetModel();
    sql_.clear();
    values_.clear();
    blocks_.reset();
    source_.reset();
    fields_.clear();
    rows_.clear();
    open_ = false;
    current_ = -1;
    // Also cancels a footer read under way, so no late figure reaches the closed list.
    footers_.clear();
    endResetModel();
    emit currentRecordChanged(current_);
    emit footersChanged();
}

// Nothing more is fetched while a sort or block read is under way: its records come next.
bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !isComplete() && !reading_;
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // A source is read before this call returns, whereas a statement's next block is read in the
    // background.
    if (source_) {
        // A failed read is told once: the list ends at what was read, "查询" reads it again.
        runAction([&] {
            try {
                appendNow();
            } catch (...) {
                source_.reset();
                throw;
            }
        });
        return;
    }
    // Returns before the rows arrive. Until then canFetchMore answers no, so the view cannot ask
    // for the same block twice.
    readLater(*blocks_, BlockSize, ReadKind::FurtherBlock, [this](const ResultBlock &block) {
        if (!blocks_)
            return;
        blocks_->advance(block);
        if (!blocks_->more())
            blocks_.reset();
        // An empty block would give beginInsertRows a last row that lies before the first.
        if (block.records.isEmpty())
            return;
        beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + block.records.size()) - 1);
        rows_.append(block.records);
        endInsertRows();
    });
}

// Reads one block before returning. The list must not be complete: without a source, blocks_ is
// used unchecked.
void QueryModel::appendNow()
{
    ResultBlock block;
    if (source_) {
        block = source_->next(BlockSize);
        if (!block.more)
            source_.reset();
    } else {
        block = blocks_->readNow(BlockSize);
        if (!blocks_->more())
            blocks_.reset();
    }
    if (block.records.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + block.records.size()) - 1);
    rows_.append(std::move(block.records));
    endInsertRows();
}

void QueryModel::fetchAll()
{
    fetchThrough(-1);
}

// Reads on until row `record` is held or the records end; a negative number reads them all. A
// background read is cancelled first, since a further block arriving later would repeat records
// read here.
void QueryModel::fetchThrough(int record)
{
    cancelSort();
    // Rows count from 0: with 50 held, record 49 is there and record 50 needs another block.
    while (!isComplete() && (record < 0 || record >= rows_.size()))
        appendNow();
}

int QueryModel::fieldIndex(const QString &field) const
{
    // Case does not matter, and the first match wins when the result repeats a name.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown field or a row out of range gives an invalid QVariant, so callers need not check
// first.
QVariant QueryModel::value(int record, const QString &field) const
{
    const int f = fieldIndex(field);
    if (record < 0 || record >= rows_.size() || f < 0)
        return {};
    return rows_.at(record)[f];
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
    // Worked out while the old value is still held: going from 12 to 15 adds 3 to the sum.
    const Decimal change = Decimal::fromVariant(v) - Decimal::fromVariant(rows_.at(record)[f]);
    rows_.set(record, f, v);
    // Several columns may sum the same field, and each of their footers moves.
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].footer == Footer::Sum && fieldIndex(columns_[c].field) == f)
            footers_.add(c + 1, change);
    // The whole row is announced because other columns may show this field too.
    emit dataChanged(index(record, 0), index(record, columnCount() - 1));
    emit footersChanged();
}

void QueryModel::removeRecord(int record)
{
    if (record < 0 || record >= rows_.size())
        return;
    footers_.add(0, Decimal(-1)); // the record count, whatever the columns show
    // Done while the record's values can still be read. A Count column drops by one whatever the
    // value was.
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].footer == Footer::Count)
            footers_.add(c + 1, Decimal(-1));
        else if (columns_[c].footer == Footer::Sum)
            footers_.add(c + 1, -number(record, columns_[c].field));
    }
    // The record has left the store's result too: the next block starts one earlier.
    if (blocks_)
        blocks_->forgetOne();
    // The current record stays current; when it is the one removed, the next one
    // (or the last, at the end) takes its place.
    const int next = record < current_ ? current_ - 1 : current_;
    beginRemoveRows(QModelIndex(), record, record);
    rows_.remove(record);
    endRemoveRows();
    // With current row 4, removing row 2 gives 3. Removing row 4 leaves 4, now the following
    // record, or 3 if it was the last.
    current_ = rows_.isEmpty() ? -1 : std::min(next, int(rows_.size()) - 1);
    if (record < rows_.size()) // the row numbers below moved up
        emit dataChanged(index(record, 0), index(int(rows_.size()) - 1, 0));
    emit currentRecordChanged(current_);
    emit footersChanged();
}

// Adds a record at the end without reading the query again. It is refused with false while records
// remain unread or a sort is in force, as the end is then not the record's known place, and when
// the values do not match the fields in number. The fetch position is added by HeldRows, so the
// caller leaves it out.
bool QueryModel::appendRecord(QList<QVariant> values)
{
    if (!open_ || !isComplete() || heldSortColumn_ >= 0 || sortField_ >= 0 || values.size() != fields_.size())
        return false;
    const int record = int(rows_.size());
    beginInsertRows(QModelIndex(), record, record);
    rows_.append({std::move(values)});
    endInsertRows();
    footers_.add(0, Decimal(1));
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].footer == Footer::Count)
            footers_.add(c + 1, Decimal(1));
        else if (columns_[c].footer == Footer::Sum)
            footers_.add(c + 1, number(record, columns_[c].field));
    }
    emit footersChanged();
    return true;
}

// A row out of range is moved to the nearest one, so -1 becomes 0 unless the list is empty.
// Nothing is signalled when the row stays the same, so a listener that sets it in turn causes no
// loop.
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

// Reorders the held rows and moves the persistent indexes and the current row along with their
// records. Field -1 sorts by the hidden fetch position, which sits just past the fields: at index
// 5 when there are five.
void QueryModel::sortInMemory(int fieldIdx, bool descending)
{
    const int key = fieldIdx < 0 ? int(fields_.size()) : fieldIdx; // no field: fetch order
    // Qt wants this signal before any row moves, and the persistent indexes changed before
    // layoutChanged.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A field is compared by what valueShown gives for it, while the hidden position is read
    // directly.
    const QList<int> newRowOf =
        rows_.sortStably([&](const QList<QVariant> &row) { return fieldIdx < 0 ? row[key] : valueShown(row, fieldIdx); },
                         descending);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &i : before)
        after << index(newRowOf.value(i.row()), i.column());
    changePersistentIndexList(before, after);
    // The record stays the same and only its row number changes, so listeners are told once the
    // new layout stands.
    if (current_ >= 0)
        current_ = newRowOf.value(current_);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (current_ >= 0)
        emit currentRecordChanged(current_);
}

// Gives what to put after ORDER BY; field 0 becomes 1 because SQL counts positions from 1. Values
// that a term binds would go into the second parameter, and a position binds none.
QString QueryModel::orderTerm(int field, QVariantList &) const
{
    // By position: the result's names may repeat or need quoting.
    return QString::number(field + 1);
}

// `values` comes back as the full list to bind, the statement's own first and the term's after
// them. A negative field returns the statement unchanged. refresh and sortByQuery pass inBlocks
// because they read through StatementBlocks.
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

// Starts a read and hands its block to `take` when it ends. The callback carries the number of its
// read, and returns at once when cancelSort or a later read has raised reads_. Callers make sure
// that no other read is under way, since reading_ and readKind_ describe just one.
void QueryModel::readLater(const StatementBlocks &from, qsizetype count, ReadKind kind,
                           std::function<void(const ResultBlock &)> take)
{
    const quint64 read = ++reads_;
    auto done = [this, read, take = std::move(take)](const std::optional<ResultBlock> &block, const QString &error) {
        if (read != reads_)
            return; // cancelled, or a later read took over
        if (reading_) {
            // Let go before `take` runs, so that neither it nor the refresh below finds a read
            // under way.
            reading_.reset();
            if (readKind_ != ReadKind::Refresh)
                emit sortingChanged(false);
        }
        runAction([&] {
            if (!block)
                throw ActionError(error);
            take(*block);
        });
        // Makes up for a refresh that was asked for while this read ran.
        if (refreshWanted_)
            refresh();
    };
    readKind_ = kind;
    reading_ = from.readLater(count, this, std::move(done));
    // Sent only with a read in hand; the callback likewise sends false only when reading_ is set,
    // so the two come in pairs.
    if (reading_ && kind != ReadKind::Refresh)
        emit sortingChanged(true);
}

// Runs the query again in the new order and reads as many records as were held, so
// that the grid keeps its length and the current record can be found again.
void QueryModel::sortByQuery(int column, int fieldIdx, bool descending)
{
    QVariantList values;
    const QString sql = orderedSql(fieldIdx, descending, values, true);
    StatementBlocks sorted(sql, values);
    const qsizetype count = std::max<qsizetype>(rows_.size(), BlockSize);
    readLater(sorted, count, ReadKind::NewOrder,
              [this, sorted, column, fieldIdx, descending](const ResultBlock &block) mutable {
                  sorted.advance(block);
                  // Replaced only once the new order has arrived. Until then, or if the read
                  // fails, the old rows and their continuation stay in place.
                  blocks_.reset();
                  if (sorted.more())
                      blocks_ = std::move(sorted);
                  source_.reset();
                  takeSorted(column, fieldIdx, descending, block);
              });
}

void QueryModel::takeSorted(int column, int fieldIdx, bool descending, const ResultBlock &block)
{
    heldSortColumn_ = -1;
    sortField_ = fieldIdx;
    sortDescending_ = descending;
    // Copied before the rows are replaced. The record is found again by its values, as fetch
    // positions in the new order count differently.
    const std::optional<QList<QVariant>> currentRow = current_ >= 0 ? std::optional(rows_.at(current_)) : std::nullopt;
    // The rows come back as stored: changes held in memory are gone, and with them their share of the footers.
    footers_.dropChanges();
    HeldRows fresh;
    fresh.restart(block.records);
    // The first record becomes current when the former one is not among those read, or had been
    // changed in memory.
    int newCurrent = fresh.isEmpty() ? -1 : 0;
    if (currentRow && fresh.indexOfSame(*currentRow) >= 0)
        newCurrent = fresh.indexOfSame(*currentRow);
    if (fresh.size() == rows_.size()) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        rows_ = std::move(fresh);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        // Only indexes on the current row follow their record; the others stay at their row
        // number, where another record may now stand.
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

// Ends whatever read is under way, not just a sort. Raising the number comes first, so that a
// result already on its way is ignored. sortingChanged(false) goes out only for the kinds of read
// that announced their start.
void QueryModel::cancelSort()
{
    ++reads_;
    if (!reading_)
        return;
    reading_->cancel();
    reading_.reset();
    if (readKind_ != ReadKind::Refresh)
        emit sortingChanged(false);
}

// Sorts by a model column, column 0 restoring the query's own order. Repeated calls on a column
// alternate ascending and descending. A call while a new order is still being read cancels that
// read and does nothing more.
void QueryModel::sortByColumn(int column)
{
    if (!open_ || column < 0 || column >= markers_.size())
        return;
    if (reading_ && readKind_ == ReadKind::NewOrder) {
        cancelSort();
        return;
    }
    cancelSort(); // a further block or a refresh of the old order is no longer wanted
    if (source_) {
        // Thrown inside runAction so that the refusal is told the same way as a failed read.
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
        sortInMemory(f, descending);
        heldSortColumn_ = f < 0 ? -1 : column;
        markers_[column] = descending ? SortMarker::Descending : SortMarker::Ascending;
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        // Also the way for a complete list that the query has already sorted: its hidden positions
        // follow that order, so the query's own cannot be restored from them.
        sortByQuery(column, f, descending);
    }
}

SortMarker QueryModel::sortMarker(int column) const
{
    return column >= 0 && column < markers_.size() ? markers_[column] : SortMarker::None;
}

// Leaves out a Sum column whose field the result lacks, just as footerKinds turns it into None.
// The two must agree, because ListFooters::take deals out the sums by order alone.
QStringList QueryModel::sumFields() const
{
    QStringList out;
    for (const GridColumn &c : columns_)
        if (c.footer == Footer::Sum && fieldIndex(c.field) >= 0)
            out << fields_[fieldIndex(c.field)];
    return out;
}

QList<Footer> QueryModel::footerKinds() const
{
    // The leading Count belongs to the row-number column; totalRecordCount uses it, and footerText
    // does not show it.
    QList<Footer> kinds{Footer::Count};
    for (const GridColumn &c : columns_)
        kinds << (c.footer == Footer::Sum && fieldIndex(c.field) < 0 ? Footer::None : c.footer);
    return kinds;
}

// Gets count and sums in one of four ways: from the held rows when the list is complete, at once
// inside a transaction, from the record source, or by a background read of the database. The load
// number ties a late result to this call.
void QueryModel::computeFooters()
{
    const quint64 load = footers_.begin(footerKinds());
    if (isComplete()) {
        ResultAggregates held;
        held.count = rows_.size();
        for (const QString &field : sumFields()) {
            const int f = fieldIndex(field);
            Decimal sum;
            for (qsizetype r = 0; r < rows_.size(); ++r)
                sum += Decimal::fromVariant(rows_.at(r)[f]);
            held.sums << sum;
        }
        footers_.take(load, held);
        return;
    }
    // Read on this connection, because another one would not see what the transaction has changed
    // but not yet committed.
    if (!source_ && insideTransaction(Store::database())) {
        QString error;
        std::optional<ResultAggregates> now = footerReader_(Store::database(), sumFields(), &error);
        // Here a failure is thrown to the caller, whereas a failed background read just leaves the
        // footers empty.
        if (!now)
            throw ActionError(error);
        footers_.take(load, now);
        return;
    }
    using Outcome = std::optional<ResultAggregates>;
    const auto take = [this, load](const Outcome &result) {
        // A result refused as out of date must not make the view repaint either.
        if (footers_.take(load, result))
            emit footersChanged();
    };
    if (source_) {
        RecordSource::FooterRead footers = source_->footers(sumFields());
        footers_.await(load,
                       BackgroundRead::startWork<Outcome>(std::move(footers.read), std::move(footers.stop), this, take));
        return;
    }
    // Reader and field names are copied into the lambda, since a later load may replace the
    // members while it still runs.
    footers_.await(load, BackgroundRead::start<Outcome>(
                             Store::database().databaseName(),
                             [read = footerReader_, fields = sumFields()](const QSqlDatabase &db) {
                                 return read(db, fields, nullptr);
                             },
                             [](const QSqlError &) { return Outcome(); }, this, take));
}

qint64 QueryModel::totalRecordCount() const
{
    if (isComplete())
        return rows_.size();
    // -1 until the footers have arrived.
    return footers_.count();
}

QString QueryModel::footerText(int column) const
{
    if (column < 1 || column > columns_.size())
        return {};
    return footers_.text(column);
}

// Passes the records on as shown, without the hidden position. `record` is one buffer refilled for
// each of them, so a visitor must copy what it wants to keep. Over held rows, false from the
// visitor ends the walk.
void QueryModel::forEachRecord(const std::function<bool(const QList<QVariant> &record)> &visit) const
{
    QList<QVariant> record(fields_.size());
    const auto visitShown = [&](const QList<QVariant> &values) {
        for (int i = 0; i < fields_.size(); ++i)
            record[i] = valueShown(values, i);
        return visit(record);
    };
    if (isComplete()) {
        for (qsizetype r = 0; r < rows_.size(); ++r)
            if (!visitShown(rows_.at(r)))
                return;
        return;
    }
    if (source_) {
        source_->forEach(visitShown);
        return;
    }
    QVariantList bound;
    // Runs the whole statement from its start in the present order, leaving the position in
    // blocks_ untouched. Changes held only in memory are therefore not in what is visited.
    const QString sql = orderedSql(sortField_, sortDescending_, bound);
    forEachRecordOf(sql, bound, visitShown);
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
    // Answered before the columns part ways, so the row-number cell gets its band too.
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
    // Column 0 has returned by now, so the index cannot be negative.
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
    case Qt::ToolTipRole:
        return c.toolTipField.isEmpty() ? QVariant() : value(index.row(), c.toolTipField);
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
    // The last section equals columns_.size(): with three columns, section 3 is columns_[2].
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

// Takes a delegate's edit, in editable columns only. setValue changes the held row and its sums
// before recordEdited goes out, so a listener already reads the new value.
bool QueryModel::setData(const QModelIndex &index, const QVariant &v, int role)
{
    if (role != Qt::EditRole || index.column() == 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = columns_[index.column() - 1].field;
    // Typed text in a number column stays a number, so that sorting and sums still see one.
    QVariant stored = v;
    // " 12.50 " typed over a number is stored as a number; a text that does not parse is kept as
    // typed.
    if (v.typeId() == QMetaType::QString && isNumberValue(value(index.row(), field)))
        if (const auto n = Decimal::parse(v.toString().trimmed()))
            stored = n->toVariant();
    setValue(index.row(), field, stored);
    emit recordEdited(index.row(), field);
    return true;
}

} // namespace lb
