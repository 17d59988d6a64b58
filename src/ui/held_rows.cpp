/*
 * Keeps a list's records, each with a running number appended as its last value. The number
 * travels with the record through sortStably, so sorting by it brings the fetch order back.
 * restart counts from 0 again, append counts on, and a removal leaves a gap.
 */
#include "ui/held_rows.h"

#include "ui/stored_values.h"

#include <algorithm>
#include <numeric>

namespace lb {

void HeldRows::restart(QList<QList<QVariant>> records)
{
    rows_.clear();
    fetched_ = 0;
    append(std::move(records));
}

void HeldRows::append(QList<QList<QVariant>> records)
{
    rows_.reserve(rows_.size() + records.size());
    for (QList<QVariant> &record : records)
        rows_ << std::move(record << QVariant(qlonglong(fetched_++)));
}

QList<int> HeldRows::sortStably(const std::function<QVariant(const QList<QVariant> &values)> &key, bool descending)
{
    // Each record's sort value taken once rather than per comparison.
    QList<QVariant> keys;
    keys.reserve(rows_.size());
    for (const QList<QVariant> &row : rows_)
        keys << key(row);
    QList<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Descending swaps the operands instead of reversing the result, so equal keys keep their
        // present order.
        return descending ? storedLessThan(keys[b], keys[a]) : storedLessThan(keys[a], keys[b]);
    });
    QList<QList<QVariant>> sorted;
    sorted.reserve(rows_.size());
    QList<int> newRowOf(rows_.size());
    for (int row = 0; row < order.size(); ++row) {
        // The inverse of order: {2, 0, 1} gives {1, 2, 0}, so old row 0 is now row 1.
        newRowOf[order[row]] = row;
        sorted << std::move(rows_[order[row]]);
    }
    rows_ = std::move(sorted);
    return newRowOf;
}

int HeldRows::indexOfSame(const QList<QVariant> &values) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (std::equal(rows_[i].begin(), rows_[i].end() - 1, values.begin(), values.end() - 1))
            return i;
    return -1;
}

} // namespace lb
