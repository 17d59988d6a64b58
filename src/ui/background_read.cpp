#include "ui/background_read.h"

#include <QMetaObject>

namespace lb {

void BackgroundRead::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    stop_ = true;
    if (onCancel_)
        onCancel_();
}

void BackgroundRead::deliver(QObject *receiver, std::function<void()> call)
{
    // Under the lock, so that a receiver cancelling in its destructor is never posted to after.
    std::lock_guard lock(mutex_);
    if (!cancelled_)
        QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

} // namespace lb
