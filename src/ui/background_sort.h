#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QSqlDatabase;

namespace lb {

// Records [offset, offset + count) of a statement's result, and whether more follow.
struct ResultBlock {
    QList<QList<QVariant>> records; // each as its values in the result's field order
    bool more = false;
};

// Reads up to `count` records (-1: all) from `offset` on of `sql` (run with `values`
// bound) on `db`. Around an ORDER BY this is SQLite's top-N sort: it keeps only offset + count + 1
// records while it reads the whole result. Nullopt (and `error` set) on failure.
std::optional<ResultBlock> readResultBlock(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                           qsizetype offset, qsizetype count, QString *error);

// readResultBlock on a read-only connection of its own in a pool thread, so that the
// sort of a year's sold lines never holds up the window: a title click over a result
// not fully held, and each further block of the sorted result as the grid scrolls.
class BackgroundSort {
public:
    using Done = std::function<void(const std::optional<ResultBlock> &block, const QString &error)>;

    // Starts the read over the store file `databasePath`; `done` runs on `receiver`'s
    // thread unless cancelled first (or `receiver` is gone).
    static std::shared_ptr<BackgroundSort> start(const QString &databasePath, const QString &sql,
                                                 const QVariantList &values, qsizetype offset, qsizetype count,
                                                 QObject *receiver, Done done);
    // Stops the statement at its next step and drops the result. Safe from any thread.
    void cancel();

private:
    void run(const QString &databasePath, const QString &sql, const QVariantList &values, qsizetype offset,
             qsizetype count, QObject *receiver, const Done &done);

    std::mutex mutex_;
    bool cancelled_ = false;
    std::atomic_bool stop_ = false;
};

} // namespace lb
