/*
 * Gives the system time, or a frozen time held in one static value that all callers share.
 */
#include "clock.h"

namespace lb {

std::optional<QDateTime> Clock::fixed_;

QDateTime Clock::now()
{
    return fixed_ ? *fixed_ : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &time)
{
    fixed_ = time;
}

void Clock::advance(qint64 seconds)
{
    // With the system clock in use there is nothing to move, so the call has no effect.
    if (fixed_)
        fixed_ = fixed_->addSecs(seconds);
}

void Clock::useSystem()
{
    fixed_.reset();
}

} // namespace lb
