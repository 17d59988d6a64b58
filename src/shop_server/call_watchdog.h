#pragma once

#include <chrono>
#include <condition_variable>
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

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    bool abandoned_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace lb
