/*
 * Passes batches between two threads: one mutex guards the queue and both flags, and one condition
 * variable serves both directions, so every change notifies all waiters and each rechecks its own
 * condition.
 */
#include "export/record_batches.h"

namespace lb {

bool RecordBatches::offer(Batch &batch, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, wait, [this] { return ended_ || waiting_.size() < MostWaiting; }))
        return false;
    if (!ended_)
        waiting_.push_back(std::move(batch));
    // Leaves the caller a defined empty list to refill, whether the batch was moved or dropped.
    batch.clear();
    changed_.notify_all();
    return true;
}

void RecordBatches::close()
{
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void RecordBatches::end()
{
    const std::lock_guard lock(mutex_);
    ended_ = true;
    waiting_.clear();
    changed_.notify_all();
}

bool RecordBatches::ended()
{
    const std::lock_guard lock(mutex_);
    return ended_;
}

std::optional<RecordBatches::Batch> RecordBatches::take()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_ || closed_ || !waiting_.empty(); });
    // After close() the waiting batches are still handed out; after end() none are.
    if (ended_ || waiting_.empty())
        return std::nullopt;
    Batch batch = std::move(waiting_.front());
    waiting_.pop_front();
    changed_.notify_all();
    return batch;
}

} // namespace lb
