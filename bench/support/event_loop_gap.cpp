/*
 * Records how late a repeating timer's ticks come when work holds up the event loop.
 */
#include "support/event_loop_gap.h"

#include <algorithm>

namespace lbbench {

EventLoopGap::EventLoopGap()
{
    clock_.start();
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(10);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
        const qint64 now = clock_.elapsed();
        // Ticks at 10, 20 and 75 ms leave 55 here.
        longest_ = std::max(longest_, now - lastTick_);
        lastTick_ = now;
    });
    ticker_.start();
}

qint64 EventLoopGap::longestMs() const
{
    return std::max(longest_, clock_.elapsed() - lastTick_);
}

} // namespace lbbench
