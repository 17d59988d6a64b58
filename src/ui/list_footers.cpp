/*
 * Keeps each footer as a loaded base plus the changes made since. begin opens a load and hands out
 * its number; await and take do nothing for a number that is no longer the latest. A change added
 * before the base arrives is kept and counts once take has set the base.
 */
#include "ui/list_footers.h"

#include "ui/background_read.h"

namespace lb {

ListFooters::~ListFooters()
{
    cancel();
}

void ListFooters::cancel()
{
    // Makes the numbers handed out so far stale, so that take refuses a result already on its way.
    ++loads_;
    if (reading_)
        reading_->cancel();
    reading_.reset();
}

quint64 ListFooters::begin(QList<Footer> kinds)
{
    cancel();
    kinds_ = std::move(kinds);
    base_ = change_ = QList<Decimal>(kinds_.size());
    ready_ = false;
    return loads_;
}

void ListFooters::clear()
{
    begin(QList<Footer>(kinds_.size(), Footer::None));
}

void ListFooters::await(quint64 load, std::shared_ptr<BackgroundRead> read)
{
    if (load == loads_)
        reading_ = std::move(read);
}

bool ListFooters::take(quint64 load, const std::optional<ResultAggregates> &aggregates)
{
    if (load != loads_)
        return false;
    reading_.reset();
    if (!aggregates)
        return true; // the footers stay empty; the rows themselves are shown
    // Counts Sum columns only: kinds {Count, None, Sum, Sum} put sums 0 and 1 into columns 2 and
    // 3.
    qsizetype sum = 0;
    for (qsizetype c = 0; c < kinds_.size(); ++c) {
        if (kinds_[c] == Footer::Count || c == 0)
            base_[c] = Decimal(static_cast<long long>(aggregates->count));
        else if (kinds_[c] == Footer::Sum)
            base_[c] = aggregates->sums.value(sum++);
    }
    ready_ = true;
    return true;
}

void ListFooters::add(int column, const Decimal &change)
{
    if (column >= 0 && column < change_.size())
        change_[column] += change;
}

void ListFooters::dropChanges()
{
    change_.fill(Decimal());
}

QString ListFooters::text(int column) const
{
    if (column < 1 || column >= kinds_.size() || !ready_ || kinds_[column] == Footer::None)
        return {};
    return (base_[column] + change_[column]).toPlainText();
}

qint64 ListFooters::count() const
{
    if (!ready_ || base_.isEmpty())
        return -1;
    return (base_[0] + change_[0]).toVariant().toLongLong();
}

} // namespace lb
