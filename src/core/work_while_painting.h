#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <future>

namespace lb {

// Keeps the windows painting, the clock ticking and the serial ports read during a long
// store operation, without taking user input that could start another one meanwhile.
inline void keepWindowsPainting()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Runs work that touches no widget and no shared connection (it opens its own) on a
// thread of its own, keeping the windows painting until it is done; returns its result.
template <typename Work> auto runWhileWindowsPaint(Work work) -> decltype(work())
{
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready)
        keepWindowsPainting();
    return result.get();
}

} // namespace lb
