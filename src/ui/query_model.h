#pragma once

#include "core/decimal.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace lb {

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

// A query result loaded whole into memory, shown through the grid's columns.
// Model column 0 is the row number "序号"; column k (k >= 1) is columns()[k - 1].
// Sort markers belong to the columns and survive a new load; a load brings the rows
// back in the query's own order. The current record is kept across a sort.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QueryModel(QList<GridColumn> columns, QObject *parent = nullptr);

    // Runs the query on the store and loads every row; throws ActionError.
    // The current record becomes the first row (or none).
    void load(const QString &sql, std::initializer_list<QVariant> values = {});
    void load(const QString &sql, const QVariantList &values);
    // Loads rows given directly (field names, then the rows' values in that order).
    void setRecords(const QStringList &fields, QList<QList<QVariant>> rows);
    void close();
    bool isOpen() const { return open_; }

    const QList<GridColumn> &columns() const { return columns_; }
    const QStringList &fields() const { return fields_; }
    int recordCount() const { return int(rows_.size()); }
    QVariant value(int record, const QString &field) const;
    Decimal number(int record, const QString &field) const;
    // Changes a loaded value in memory (the caller writes the store); footers follow.
    void setValue(int record, const QString &field, const QVariant &value);
    void removeRecord(int record);

    int currentRecord() const { return current_; }
    void setCurrentRecord(int record);

    // A click on the title of grid column `column` (model column numbering):
    // ascending, or descending when the column's marker is ascending.
    void sortByColumn(int column);
    SortMarker sortMarker(int column) const;
    // Sum or count over all loaded rows; empty for a column without footer.
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void currentRecordChanged(int record);
    void footersChanged();
    // A user's edit of a cell in an editable column.
    void recordEdited(int record, const QString &field);

private:
    int fieldIndex(const QString &field) const;
    void sortBy(int fieldIdx, bool descending);

    QList<GridColumn> columns_;
    QList<SortMarker> markers_;
    QStringList fields_;
    QList<QList<QVariant>> rows_;
    int current_ = -1;
    bool open_ = false;
};

// Text of a stored value as a grid shows it: numbers in plain number text.
QString displayText(const QVariant &value);

} // namespace lb
