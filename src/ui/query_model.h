#pragma once

#include "core/decimal.h"
#include "ui/result_aggregates.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSqlQuery>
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
enum class Footer { None, Sum, Count };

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
};

// A query result shown through the grid's columns, sized for a shop's whole history.
// Model column 0 is the row number "序号"; column k (k >= 1) is columns()[k - 1].
//
// Records: a load keeps the query open and holds the records fetched so far: the first
// block at once, further blocks as the grid scrolls (canFetchMore/fetchMore) or on
// fetchAll(). recordCount(), value(), setValue(), removeRecord() and the current record
// all work on the records held; a result smaller than one block is held whole at load,
// as are rows given by setRecords(). totalRecordCount() is the whole result's count.
//
// Footers: computed once per load, not per paint: from the held records when the load
// holds the whole result, otherwise as SQL aggregates over the same query (COUNT(*) and
// exact sums) in a background thread on a read-only connection of their own, so that
// the first rows show at once; footerText() is empty and footersReady() false until
// they arrive (footersChanged()). Inside an open transaction they are computed at once
// on the store's connection (a second connection would not see its rows).
// setValue() and removeRecord() adjust the footers by the change.
//
// Sorting by a title click goes by the values shown (valueShown, orderTerm). Markers
// belong to the columns and survive a new load; a load brings the rows back in the
// query's own order. When the whole result is held it is sorted in memory (changed
// values and removed records stay as they are); otherwise the query runs again with
// ORDER BY on that column, ties in the query's own order, and as many records as were
// held are read anew, so values changed in memory are not kept by such a sort. That
// query runs in the background on a read-only connection of its own (background_sort;
// inside an open transaction at once, on the store's connection): isSorting() is true
// until the rows arrive, and cancelSort() or another title click in the meantime leaves
// the rows, order and markers as they were. Further records of that order are read in
// blocks in the background too, as the grid scrolls. The current record is kept when it
// is among the records read (compared by value), else the first row becomes current.
// Footers stay those of the whole result as loaded.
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

    const QList<GridColumn> &columns() const { return columns_; }
    const QStringList &fields() const { return fields_; }
    // The records held (see above); value() of a record not held is invalid.
    int recordCount() const { return int(rows_.size()); }
    // True when every record of the result is held.
    bool isComplete() const { return !query_ && !moreSorted_ && !source_; }
    // Fetches the rest of the result (for small lists that are worked through whole).
    void fetchAll();
    // The whole result's count (less records removed), -1 while not yet known.
    qint64 totalRecordCount() const;
    QVariant value(int record, const QString &field) const;
    Decimal number(int record, const QString &field) const;
    // Changes a held value in memory (the caller writes the store); footers follow.
    void setValue(int record, const QString &field, const QVariant &value);
    void removeRecord(int record);

    int currentRecord() const { return current_; }
    void setCurrentRecord(int record);

    // A click on the title of grid column `column` (model column numbering):
    // ascending, or descending when the column's marker is ascending; while a sort
    // runs, it only stops that sort. A failed re-query is shown to the user and
    // changes nothing.
    void sortByColumn(int column);
    // True while a sort by a new query, or a further block of its order, is being read.
    bool isSorting() const { return sorting_ != nullptr; }
    // Stops the sort or block read under way; what is shown stays as it is.
    void cancelSort();
    SortMarker sortMarker(int column) const;
    // Sum or count over the whole result; empty for a column without footer and
    // while the aggregates are being computed.
    QString footerText(int column) const;
    bool footersReady() const { return footersReady_; }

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
    // Reads up to `limit` records from the open query (closing it at the end).
    QList<QList<QVariant>> readRecords(qsizetype limit, qsizetype firstPosition);
    // The next block of the source, numbered from `firstPosition`; the source is let go
    // at its end. Throws ActionError.
    QList<QList<QVariant>> readFromSource(qsizetype firstPosition);
    // Shows rows held in memory, with the source of the rest (null: they are all).
    void showHeld(const QStringList &fields, QList<QList<QVariant>> rows, std::shared_ptr<RecordSource> source);
    void sortInMemory(int fieldIdx, bool descending);
    void sortByQuery(int column, int fieldIdx, bool descending);
    void takeSorted(int column, int fieldIdx, bool descending, const ResultBlock &block);
    void readSortedBlock();
    void takeSortedBlock(const ResultBlock &block);
    // Runs `read` at once inside an open transaction (only the store's connection sees
    // its rows), else `sql` in the background; `take` gets the block, a failure is shown.
    void readInOrder(const QString &sql, const QVariantList &values, qsizetype offset, qsizetype count,
                     const std::function<void(const ResultBlock &)> &take);
    void computeFooters();
    void takeAggregates(const std::optional<ResultAggregates> &aggregates);
    void cancelAggregates();
    void resetFooters();
    QStringList sumFields() const;

    QList<GridColumn> columns_;
    QList<SortMarker> markers_;
    QStringList fields_;
    // Each held row carries its fetch position as a hidden last value, so that the
    // query's own order can be restored and a record followed across a sort.
    QList<QList<QVariant>> rows_;
    int current_ = -1;
    bool open_ = false;

    QString sql_;
    QVariantList values_;
    AggregatesReader footerReader_;
    int sortField_ = -1; // result field of the ORDER BY in use, -1 for the query's own order
    bool sortDescending_ = false;
    std::optional<QSqlQuery> query_; // open while records remain to fetch
    std::optional<QList<QVariant>> ahead_; // a record read ahead to learn whether more follow
    std::shared_ptr<RecordSource> source_; // held while records remain to read from it
    // The statement of a sort by a new query, its values, the records read from it and
    // whether more remain (read in blocks as the grid scrolls).
    QString sortedSql_;
    QVariantList sortedValues_;
    qsizetype sortedRead_ = 0;
    bool moreSorted_ = false;
    std::shared_ptr<BackgroundRead> sorting_;
    bool readingBlock_ = false; // the read under way is a further block, not a new order
    quint64 sorts_ = 0; // tells a background block which read it belongs to

    // Per model column: the aggregate over the result as loaded, and the change since
    // (column 0: the record count).
    QList<Decimal> footerBase_;
    QList<Decimal> footerChange_;
    bool footersReady_ = false;
    std::shared_ptr<BackgroundRead> aggregates_;
    quint64 loads_ = 0; // tells a background result which load it belongs to
};

// Text of a stored value as a grid shows it: numbers in plain number text.
QString displayText(const QVariant &value);

} // namespace lb
