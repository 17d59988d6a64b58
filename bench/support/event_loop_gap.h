#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace lbbench {

// The longest the calling (window) thread went without turning its event loop, from
// construction on: a timer ticks every 10 ms on that thread and the widest interval
// between two ticks is kept. A window that keeps painting shows about 10 ms.
class EventLoopGap {
public:
    EventLoopGap();
    // Including the time since the last tick, as if the loop turned now.
    qint64 longestMs() const;

private:
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 longest_ = 0;
};

} // namespace lbbench
