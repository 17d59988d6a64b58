#include "ui/statement_blocks.h"

#include "core/action_error.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "store/bound_query.h"
#include "ui/read_only_connection.h"
#include "ui/result_aggregates.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <exception>

namespace lb {

ResultBlock StatementBlocks::readNow(qsizetype count)
{
    Store::throwIfClosed();
    QString error;
    std::optional<ResultBlock> block = readResultBlock(Store::database(), sql_, values_, offset_, count, &error);
    if (!block)
        throw ActionError(error);
    advance(*block);
    return std::move(*block);
}

std::shared_ptr<BackgroundRead> StatementBlocks::readLater(qsizetype count, QObject *receiver, Done done) const
{
    if (insideTransaction(Store::database())) {
        QString error;
        done(readResultBlock(Store::database(), sql_, values_, offset_, count, &error), error);
        return nullptr;
    }
    using Outcome = std::pair<std::optional<ResultBlock>, QString>;
    return BackgroundRead::start<Outcome>(
        Store::database().databaseName(),
        [sql = sql_, values = values_, offset = offset_, count](const QSqlDatabase &db) {
            QString error;
            std::optional<ResultBlock> block = readResultBlock(db, sql, values, offset, count, &error);
            return Outcome{std::move(block), error};
        },
        [](const QSqlError &why) { return Outcome{std::nullopt, Store::failureText(why)}; }, receiver,
        [done = std::move(done)](const Outcome &outcome) { done(outcome.first, outcome.second); });
}

void StatementBlocks::advance(const ResultBlock &block)
{
    offset_ += block.records.size();
    more_ = block.more;
}

void StatementBlocks::forgetOne()
{
    if (offset_ > 0)
        --offset_;
}

void forEachRecordOf(const QString &sql, const QVariantList &values,
                     const std::function<bool(const QList<QVariant> &record)> &visit)
{
    // The visit may throw: the failure is carried out of the connection's scope first.
    std::exception_ptr failure;
    QSqlError error;
    const auto stream = [&](const QSqlDatabase &db) {
        QSqlQuery query(db);
        const bool ok = runBound(query, sql, values);
        QList<QVariant> record(query.record().count());
        try {
            while (ok && query.next()) {
                for (int i = 0; i < record.size(); ++i)
                    record[i] = query.value(i);
                if (!visit(record))
                    return;
            }
        } catch (...) {
            failure = std::current_exception();
            return;
        }
        error = query.lastError();
    };
    if (insideTransaction(Store::database())) {
        stream(Store::database());
    } else {
        Store::throwIfClosed();
        const std::atomic_bool never = false;
        const QSqlError unopened = withReadOnlyConnection(Store::database().databaseName(), never, stream);
        if (unopened.isValid())
            error = unopened;
    }
    if (failure)
        std::rethrow_exception(failure);
    if (error.isValid())
        throw ActionError(Store::failureText(error));
}

} // namespace lb
