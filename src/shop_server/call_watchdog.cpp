#include "shop_server/call_watchdog.h"

#include <sys/socket.h>

namespace lb {

CallWatchdog::CallWatchdog() : thread_([this] { watch(); }) {}

CallWatchdog::~CallWatchdog()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CallWatchdog::arm(int socket, std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(mutex_);
        socket_ = socket;
        deadline_ = std::chrono::steady_clock::now() + limit;
    }
    changed_.notify_all();
}

void CallWatchdog::disarm()
{
    std::lock_guard lock(mutex_);
    socket_ = -1;
}

void CallWatchdog::abandon()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

void CallWatchdog::watch()
{
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (socket_ < 0) {
            changed_.wait(lock);
            continue;
        }
        if (abandoned_ || std::chrono::steady_clock::now() >= deadline_) {
            // Under the lock: disarm() cannot return, and the socket cannot be closed
            // and its number reused, while it is shut down here.
            ::shutdown(socket_, SHUT_RDWR);
            socket_ = -1;
            continue;
        }
        changed_.wait_until(lock, deadline_);
    }
}

} // namespace lb
