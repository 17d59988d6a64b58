#pragma once

#include "core/decimal.h"
#include "ui/result_aggregates.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace lb {

class BackgroundRead;

// What a list column shows under its rows.
enum class Footer { None, Sum, Count };

// The footers of a list: per model column (column 0: the record count) the aggregate over
// the result as loaded, and the change held in memory since (a changed value, a removed
// record). Computed once per load; a read in the background belongs to the load that
// started it, and a later load drops it.
class ListFooters {
public:
    ListFooters() = default;
    ~ListFooters();
    ListFooters(const ListFooters &) = delete;
    ListFooters &operator=(const ListFooters &) = delete;

    // A new load: `kinds` per model column (a Sum column whose field the result lacks is
    // None). Drops the read under way and returns the number that tells the new one's.
    quint64 begin(QList<Footer> kinds);
    // The read under way for load `load`.
    void await(quint64 load, std::shared_ptr<BackgroundRead> read);
    // The count and the sums (in the order of the Sum columns) for load `load`; false
    // when a later load took over. Nullopt leaves the footers empty.
    bool take(quint64 load, const std::optional<ResultAggregates> &aggregates);
    // No footers (a closed list).
    void clear();

    void add(int column, const Decimal &change);
    // The changes held in memory are gone (the rows came back as stored).
    void dropChanges();

    bool ready() const { return ready_; }
    // The column's footer; empty for a column without one and while not ready.
    QString text(int column) const;
    // The record count as loaded, less the records removed since; -1 while not ready.
    qint64 count() const;
    const QList<Footer> &kinds() const { return kinds_; }

private:
    void cancel();

    QList<Footer> kinds_;
    QList<Decimal> base_;
    QList<Decimal> change_;
    bool ready_ = false;
    std::shared_ptr<BackgroundRead> reading_;
    quint64 loads_ = 0;
};

} // namespace lb
