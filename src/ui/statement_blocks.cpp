#include "ui/statement_blocks.h"

#include "core/action_error.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "ui/result_aggregates.h"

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

} // namespace lb
