#pragma once

#include "core/decimal.h"
#include "ui/held_rows.h"
#include "ui/list_footers.h"
#include "ui/result_aggregates.h"
#include "ui/statement_blocks.h"
#include "ui/stored_values.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace lb {

class BackgroundRead;
class RecordSource;
struct ResultAggregates;
struct ResultBlock;

enum class SortMarker { None, Ascending, Descending };

// One column of a list: the result field it shows (empty for none), its caption,
// width in pixels at design size, alignment, footer and text colour.
struct GridColumn {
    QString field;
    QString caption;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Footer footer = Footer::None;
    QColor textColor = Qt::black;
    bool editable = false;
    QString toolTipField = QString(); // a field whose text the cell shows as its tooltip
};

// A query result shown through the grid's columns, sized for a shop's whole history.
// Model column 0 is the row number "序号"; column k (k >= 1) is columns()[k - 1].
//
// Records: a load reads the first block at once; further blocks are read as the grid
// scrolls (canFetchMore/fetchMore), in the background on a read-only connection of their
// own, or at once by fetchAll() and fetchThrough(). Every block is a short read of its
// own (StatementBlocks): no statement stays open on the store's connection between
// events. recordCount(), value(), setValue(), removeRecord() and the current record all
// work on the records held; a result smaller than one block is held whole at load, as are
// rows given by setRecords(). totalRecordCount() is the whole result's count.
//
// Footers (ListFooters): computed once per load, not per paint: from the held records
// when the load holds the whole result, otherwise as SQL aggregates over the same query
// (COUNT(*) and exact sums) in a background thread on a read-only connection of their
// own, so that the first rows show at once; footerText() is empty and footersReady()
// false until they arrive (footersChanged()). Inside an open transaction they are
// computed at once on the store's connection (a second connection would not see its
// rows). setValue() and removeRecord() adjust the footers by the change.
//
// Sorting by a title click goes by the values shown (valueShown, orderTerm). Markers
// belong to the columns and survive a new load; a load brings the rows back in the
// query's own order. When the whole result is held it is sorted in memory (changed
// values and removed records stay as they are); otherwise the query runs again with
// ORDER BY on that column, ties in the query's own order, and as many records as were
// held are read anew, so values changed in memory are not kept by such a sort. That
// query runs in the background like a further block: isSorting() is true until the rows
// arrive, and cancelSort() or another title click in the meantime leaves the rows, order
// and markers as they were. The current record is kept when it is among the records read
// (compared by value), else the first row becomes current. Footers stay those of the
// whole result as loaded.
//
// A result from elsewhere than the store (load(RecordSource)) is read in blocks the same
// way, its footers in the background from the source; a title click sorts it only once
// it is held whole.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int BlockSize = 500; // records fetched at a time

    explicit QueryModel(QList<GridColumn> columns, QObject *parent = nullptr);
    ~QueryModel() override;

    // Runs the query on the store with its values bound in order; throws ActionError.
    // The current record becomes the first row (or none). `footers`, when given, computes
    // the footers of a result not held whole instead of the aggregates over the query.
    void load(const QString &sql, std::initializer_list<QVariant> values = {});
    void load(const QString &sql, const QVariantList &values, AggregatesReader footers = {});
    // Reads the first block of `source` (its failure thrown as ActionError, nothing changed).
    void load(std::shared_ptr<RecordSource> source);
    // Holds rows given directly (field names, then the rows' values in that order).
    void setRecords(const QStringList &fields, QList<QList<QVariant>> rows);
    void close();
    bool isOpen() const { return open_; }
    // Reads the records held again from the store, in the order shown, in the background
    // like a further block: the values change in place, the current row stays, and a
    // subclass's edits laid over the rows stay. Values changed in memory are gone. Asked
    // while another read is under way, it follows that read; rows not from a store
    // statement stay as they are.
    void refresh();
    // The list refreshes itself whenever master data comes down from the shop server,
    // unless `mayRefresh` says no (its owner holds an edit in the rows' values).
    void followMasterData(std::function<bool()> mayRefresh = {});

    const QList<GridColumn> &columns() const { return columns_; }
    const QStringList &fields() const { return fields_; }
    // The records held (see above); value() of a record not held is invalid.
    int recordCount() const { return int(rows_.size()); }
    // True when every record of the result is held.
    bool isComplete() const { return !blocks_ && !source_; }
    // Fetches the rest of the result now (for small lists that are worked through whole).
    // Throws ActionError.
    void fetchAll();
    // Fetches now until record `record` is held, or the result ends. Throws ActionError.
    void fetchThrough(int record);
    // The whole result's count (less records removed), -1 while not yet known.
    qint64 totalRecordCount() const;
    QVariant value(int record, const QString &field) const;
    Decimal number(int record, const QString &field) const;
    // A held record's values in fields() order, as value() reads them: for a reader of
    // every field of every record (a posting's lines).
    const QList<QVariant> &recordValues(int record) const { return rows_.at(record); }
    // Changes a held value in memory (the caller writes the store); footers follow.
    void setValue(int record, const QString &field, const QVariant &value);
    void removeRecord(int record);
    // Adds a record after the last one of a result held whole in its own order (the
    // caller has written it to the store); footers follow, the current record stays.
    // False, nothing changed, when the rows are not held so.
    bool appendRecord(QList<QVariant> values);

    int currentRecord() const { return current_; }
    void setCurrentRecord(int record);

    // A click on the title of grid column `column` (model column numbering):
    // ascending, or descending when the column's marker is ascending; while a sort
    // runs, it only stops that sort. A failed re-query is shown to the user and
    // changes nothing.
    void sortByColumn(int column);
    // True while a sort by a new query, or a further block, is being read.
    bool isSorting() const { return reading_ != nullptr; }
    // True while the read under way is a further block, not a new order.
    bool isReadingBlock() const { return reading_ && readKind_ == ReadKind::FurtherBlock; }
    // Stops the sort or block read under way; what is shown stays as it is.
    void cancelSort();
    SortMarker sortMarker(int column) const;
    // Sum or count over the whole result; empty for a column without footer and
    // while the aggregates are being computed.
    QString footerText(int column) const;
    bool footersReady() const { return footers_.ready(); }

    // Every record of the result in its current order (a title-click sort included),
    // each as its values in fields() order as shown (valueShown): from memory when the
    // whole result is held, otherwise by running the query again (nothing is added to
    // the model). `visit` returns false to stop. Throws ActionError.
    void forEachRecord(const std::function<bool(const QList<QVariant> &record)> &visit) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

signals:
    void currentRecordChanged(int record);
    void footersChanged();
    void sortingChanged(bool sorting);
    // A user's edit of a cell in an editable column.
    void recordEdited(int record, const QString &field);

protected:
    // The value a record shows in a result field, from its held values (in fields()
    // order): the held value itself, unless the model lays edits of its own over it.
    // Title-click sorting and forEachRecord go by what is shown.
    virtual QVariant valueShown(const QList<QVariant> &values, int field) const { return values[field]; }
    // The ORDER BY term of a sort by a new query on a result field: its position, unless
    // the model lays edits of its own over it (their values then appended to `values`).
    virtual QString orderTerm(int field, QVariantList &values) const;

private:
    int fieldIndex(const QString &field) const;
    // The query in the order of result field `field` (-1: its own order), with the
    // values it binds; `inBlocks`: for reading by LIMIT/OFFSET (sort_statement).
    QString orderedSql(int field, bool descending, QVariantList &values, bool inBlocks = false) const;
    // Shows the first rows of a new order (its source of the rest, if any, set before).
    void showFirst(const QStringList &fields, QList<QList<QVariant>> rows);
    // The next block now, from the store statement or the source; throws ActionError.
    void appendNow();
    // What a read in the background is for: a new order and a further block show the
    // grid's busy state; a refresh goes unseen, and a title click meanwhile still sorts.
    enum class ReadKind { NewOrder, FurtherBlock, Refresh };
    // Reads `count` records of `from` in the background (at once inside a transaction);
    // `take` gets them, a failure is shown.
    void readLater(const StatementBlocks &from, qsizetype count, ReadKind kind,
                   std::function<void(const ResultBlock &)> take);
    void sortInMemory(int fieldIdx, bool descending);
    void sortByQuery(int column, int fieldIdx, bool descending);
    void takeSorted(int column, int fieldIdx, bool descending, const ResultBlock &block);
    void computeFooters();
    QList<Footer> footerKinds() const;
    QStringList sumFields() const;

    QList<GridColumn> columns_;
    QList<SortMarker> markers_;
    QStringList fields_;
    HeldRows rows_;
    int current_ = -1;
    bool open_ = false;

    QString sql_;
    QVariantList values_;
    AggregatesReader footerReader_;
    int sortField_ = -1; // result field of the ORDER BY in use, -1 for the query's own order
    bool sortDescending_ = false;
    // The sort in memory of a whole result held (its model column), -1 for none.
    int heldSortColumn_ = -1;
    // The store statement of the current order, held while records remain to read from it.
    std::optional<StatementBlocks> blocks_;
    std::shared_ptr<RecordSource> source_;    // held while records remain to read from it
    std::shared_ptr<BackgroundRead> reading_; // a new order, a further block or a refresh
    ReadKind readKind_ = ReadKind::NewOrder;
    bool refreshWanted_ = false; // asked for while a read was under way
    quint64 reads_ = 0;          // tells a background block which read it belongs to

    ListFooters footers_;
};

} // namespace lb
