#pragma once

#include <QDateTime>
#include <optional>

namespace lb {

// The one source of "now" for sale numbers, time texts and document numbers,
// so that tests can set the time.
class Clock {
public:
    static QDateTime now();
    static void setFixed(const QDateTime &time); // tests: freeze the clock here
    static void advance(qint64 seconds);         // tests: move a frozen clock on
    static void useSystem();

private:
    static std::optional<QDateTime> fixed_;
};

} // namespace lb
