#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lb {

// Ends a server call that outlives its deadline by shutting down the connection's socket,
// so that the blocked read returns with an error. Keepalives alone do not: a stopped
// (SIGSTOPped) server's kernel still acknowledges every packet.
class CallWatchdog {
public:
    CallWatchdog();
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog &) = delete;
    CallWatchdog &operator=(const CallWatchdog &) = delete;

    // Watches the socket until disarm(); after disarm() returns the socket is left alone.
    void arm(int socket, std::chrono::milliseconds limit);
    void disarm();
    // From any thread: the call under way ends now, and so does every later one.
    void abandon();
    // `call` runs, on the watchdog's thread, once for each call still under way `after` it
    // began: the server is slow to answer long before the call's deadline ends it.
    void onSlowCall(std::chrono::milliseconds after, std::function<void()> call);

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::milliseconds slowAfter_{0};
    std::function<void()> onSlow_;
    std::chrono::steady_clock::time_point slowAt_;
    bool slowTold_ = true;
    bool abandoned_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace lb
