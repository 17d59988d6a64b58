#pragma once

#include <QList>
#include <QVariant>
#include <functional>

namespace lb {

// The records a list holds, each with its fetch position kept as a hidden last value,
// so that the query's own order can be restored and a record followed across a sort.
class HeldRows {
public:
    qsizetype size() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    // The record's values (in the result's field order), its fetch position last.
    const QList<QVariant> &at(qsizetype record) const { return rows_[record]; }
    void set(qsizetype record, qsizetype field, const QVariant &value) { rows_[record][field] = value; }

    // The first records of a new order, positions from 0 on.
    void restart(QList<QList<QVariant>> records);
    // Further records of the same order, positions counted on.
    void append(QList<QList<QVariant>> records);
    void remove(qsizetype record) { rows_.removeAt(record); }
    void clear() { restart({}); }

    // Orders the records by `key` (nulls, numbers, texts, as SQLite does), ties in their
    // present order; the new row of each old one.
    QList<int> sortStably(const std::function<QVariant(const QList<QVariant> &values)> &key, bool descending);
    // The record with the same values as `values` (a held record, its position ignored), -1.
    int indexOfSame(const QList<QVariant> &values) const;

private:
    QList<QList<QVariant>> rows_;
    qsizetype fetched_ = 0; // the next record's position
};

} // namespace lb
