#pragma once

#include <QList>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace lb {

// Records on their way from the thread that reads them (the window's) to the thread that
// writes them, in batches: a few batches wait at most, so that memory stays bounded however
// long the result and however far the writer lags behind.
class RecordBatches {
public:
    using Batch = QList<QList<QVariant>>;

    // Hands `batch` over, waiting at most `wait` for room; false when there was none and
    // the batch is still the caller's. Once ended, a batch is dropped at once.
    bool offer(Batch &batch, std::chrono::milliseconds wait);
    // No batch follows those handed over.
    void close();
    // Either side gives up: the writer takes nothing more, the reader never waits.
    void end();
    bool ended();
    // The next batch, waiting for one; nullopt once closed and every batch taken, or ended.
    std::optional<Batch> take();

private:
    static constexpr std::size_t MostWaiting = 4;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;
    bool closed_ = false;
    bool ended_ = false;
};

} // namespace lb
