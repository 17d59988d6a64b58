#pragma once

#include "ui/read_only_connection.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace lb {

// A read on a read-only connection of its own in a pool thread, so that a year's rows
// never hold up the windows: a list's footers, a title-click sort and its further blocks.
class BackgroundRead {
public:
    // Runs `read` over the store file `databasePath` (or `unopened` with the reason when
    // the file cannot be opened); `done` then gets the result on `receiver`'s thread,
    // unless cancelled first (or `receiver` is gone).
    template <typename Result>
    static std::shared_ptr<BackgroundRead>
    start(const QString &databasePath, std::function<Result(const QSqlDatabase &db)> read,
          std::function<Result(const QSqlError &why)> unopened, QObject *receiver, std::function<void(const Result &)> done)
    {
        auto job = std::make_shared<BackgroundRead>();
        QThreadPool::globalInstance()->start([=] {
            std::optional<Result> result;
            const QSqlError why =
                withReadOnlyConnection(databasePath, job->stop_, [&](const QSqlDatabase &db) { result = read(db); });
            if (!result)
                result = unopened(why);
            job->deliver(receiver, [done, outcome = std::move(*result)] { done(outcome); });
        });
        return job;
    }

    // Runs `work` on a pool thread; `stop` is called by cancel() to end it early (a read on
    // a connection of its own elsewhere than the store: the shop server).
    template <typename Result>
    static std::shared_ptr<BackgroundRead> startWork(std::function<Result()> work, std::function<void()> stop,
                                                     QObject *receiver, std::function<void(const Result &)> done)
    {
        auto job = std::make_shared<BackgroundRead>();
        job->onCancel_ = std::move(stop);
        QThreadPool::globalInstance()->start([=] {
            Result result = work();
            job->deliver(receiver, [done, outcome = std::move(result)] { done(outcome); });
        });
        return job;
    }

    // Stops the statement at its next step and drops the result. Safe from any thread.
    void cancel();

private:
    void deliver(QObject *receiver, std::function<void()> call);

    std::mutex mutex_;
    bool cancelled_ = false;
    std::atomic_bool stop_ = false;
    std::function<void()> onCancel_;
};

} // namespace lb
