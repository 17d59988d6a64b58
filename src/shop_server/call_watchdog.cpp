/*
 * One thread sleeps on changed_ until the armed socket's slow mark or its deadline, whichever
 * comes first. arm(), abandon() and the destructor change the shared fields under mutex_ and wake
 * it, and it then looks at all of them afresh. Passing the deadline clears socket_, so a socket is
 * shut down at most once per arm().
 */
#include "shop_server/call_watchdog.h"

#include <algorithm>
#include <sys/socket.h>

namespace lb {

// thread_ is declared last in the class, so every field watch() reads exists before the thread
// starts.
CallWatchdog::CallWatchdog() : thread_([this] { watch(); })
{
}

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
        slowAt_ = std::chrono::steady_clock::now() + slowAfter_;
        slowTold_ = !onSlow_;
    }
    changed_.notify_all();
}

void CallWatchdog::disarm()
{
    std::lock_guard lock(mutex_);
    // Needs no wake-up: at the old time the thread finds -1 and goes back to its open-ended wait.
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

void CallWatchdog::onSlowCall(std::chrono::milliseconds after, std::function<void()> call)
{
    std::lock_guard lock(mutex_);
    slowAfter_ = after;
    onSlow_ = std::move(call);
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
        if (!slowTold_ && std::chrono::steady_clock::now() >= slowAt_) {
            slowTold_ = true;
            // Runs with mutex_ held: the callback must not call this object's methods, and
            // disarm() waits until it returns.
            onSlow_();
            continue;
        }
        changed_.wait_until(lock, slowTold_ ? deadline_ : std::min(slowAt_, deadline_));
    }
}

} // namespace lb
