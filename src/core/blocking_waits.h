#pragma once

namespace lb {

// A wait on an outside party (the shop server) normally lets the thread's events run, user
// input held back, so that the windows paint and their timers run however long the answer
// takes. While one of these lives, such waits block the thread instead: inside a SQLite
// hook no statement may run on the store's connection, and an event could run one.
class BlockingWaits {
public:
    BlockingWaits() { ++depth(); }
    ~BlockingWaits() { --depth(); }
    BlockingWaits(const BlockingWaits &) = delete;
    BlockingWaits &operator=(const BlockingWaits &) = delete;

    static bool active() { return depth() > 0; }

private:
    static int &depth()
    {
        thread_local int held = 0;
        return held;
    }
};

} // namespace lb
