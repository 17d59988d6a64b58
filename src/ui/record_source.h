#pragma once

#include "ui/background_sort.h"
#include "ui/result_aggregates.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace lb {

// A result read from elsewhere than the store (the shop server), block by block in its
// own order, for QueryModel::load(RecordSource).
class RecordSource {
public:
    virtual ~RecordSource() = default;

    virtual QStringList fields() const = 0;
    // The next `count` records after those already read, and whether more follow.
    // Throws ActionError.
    virtual ResultBlock next(qsizetype count) = 0;
    // Every record from the first on, in the same order, without touching next()'s place;
    // `visit` returns false to stop. Throws ActionError.
    virtual void forEach(const std::function<bool(const QList<QVariant> &record)> &visit) const = 0;

    // The count and sums of `sumFields`, read on a pool thread (nullopt on failure);
    // `stop`, from the window's thread, ends that read at once.
    struct FooterRead {
        std::function<std::optional<ResultAggregates>()> read;
        std::function<void()> stop;
    };
    virtual FooterRead footers(const QStringList &sumFields) const = 0;
};

} // namespace lb
