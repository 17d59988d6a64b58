#pragma once

#include "ui/background_sort.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace lb {

class BackgroundRead;

// A store statement in one order, read block by block with LIMIT/OFFSET: each block is a
// short read of its own, so that no statement, and no snapshot, stays open between
// blocks. An open read on the store's writing connection would stop it writing once
// another connection (the uploader, a pull, a backup) commits, and hold back checkpoints.
class StatementBlocks {
public:
    using Done = std::function<void(const std::optional<ResultBlock> &block, const QString &error)>;

    StatementBlocks(QString sql, QVariantList values) : sql_(std::move(sql)), values_(std::move(values)) {}

    const QString &sql() const { return sql_; }
    const QVariantList &values() const { return values_; }
    // Whether records may follow those read.
    bool more() const { return more_; }

    // The next `count` records (-1: all the rest), read now on the store's connection and
    // counted in. Throws ActionError.
    ResultBlock readNow(qsizetype count);
    // The next `count` records, read on a read-only connection of its own in a pool thread
    // (inside an open transaction at once, on the store's connection: only it sees that
    // transaction's rows); `done` gets them on `receiver`'s thread, not yet counted in.
    // Returns the read under way, null when it was done at once.
    std::shared_ptr<BackgroundRead> readLater(qsizetype count, QObject *receiver, Done done) const;
    // Counts in a block that readLater delivered.
    void advance(const ResultBlock &block);
    // A record read before has left the result: the next block starts one earlier.
    void forgetOne();

private:
    QString sql_;
    QVariantList values_;
    qsizetype offset_ = 0;
    bool more_ = true;
};

// Every record of `sql` (run with `values` bound) in its order, each as its values, on a
// read-only connection of its own in the calling thread (inside an open transaction on
// the store's), so that the store's stays free of open reads however long the visit takes
// (an export spins the event loop for its progress). `visit` returns false to stop; its
// exceptions pass through. Throws ActionError.
void forEachRecordOf(const QString &sql, const QVariantList &values,
                     const std::function<bool(const QList<QVariant> &record)> &visit);

} // namespace lb
