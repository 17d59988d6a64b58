/*
 * Reads a statement's result either in blocks, each resuming at a kept offset, or in one pass that
 * hands record after record to a callback. readNow moves the offset itself; after readLater the
 * caller passes the delivered block to advance, or the next read starts at the same place again. A
 * failed query ends as an ActionError, or in readLater as a text for the callback.
 */
#include "ui/statement_blocks.h"

#include "core/action_error.h"
#include "store/bound_query.h"
#include "store/store.h"
#include "ui/background_read.h"
#include "ui/read_only_connection.h"
#include "ui/result_aggregates.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <exception>

namespace lb {

ResultBlock StatementBlocks::readNow(qsizetype count)
{
    Store::throwIfClosed();
    const Expected<ResultBlock, QString> block = readResultBlock(Store::database(), sql_, values_, offset_, count);
    if (!block)
        throw ActionError(block.refusal());
    // Reached only after a good read, so a refused one leaves the offset where it was.
    advance(*block);
    return *block;
}

std::shared_ptr<BackgroundRead> StatementBlocks::readLater(qsizetype count, QObject *receiver, Done done) const
{
    using Outcome = Expected<ResultBlock, QString>;
    const auto tell = [done = std::move(done)](const Outcome &outcome) {
        if (outcome)
            done(*outcome, QString());
        else
            done(std::nullopt, outcome.refusal());
    };
    if (insideTransaction(Store::database())) {
        tell(readResultBlock(Store::database(), sql_, values_, offset_, count));
        return nullptr;
    }
    // Statement, values and offset are copied, so the read in the thread depends neither on this
    // object's life nor on a later advance.
    return BackgroundRead::start<Outcome>(
        Store::database().databaseName(),
        [sql = sql_, values = values_, offset = offset_, count](const QSqlDatabase &db) {
            return readResultBlock(db, sql, values, offset, count);
        },
        [](const QSqlError &why) { return Outcome(refused(Store::failureText(why))); }, receiver, tell);
}

void StatementBlocks::advance(const ResultBlock &block)
{
    offset_ += block.records.size();
    more_ = block.more;
}

void StatementBlocks::forgetOne()
{
    // With 200 read and one gone, the record once at offset 200 stands at 199; without the step
    // back the next block would skip it.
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
        // One list, refilled for each record: a visit that keeps it must copy it.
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
        // next() returns false both at the end and on a failure, so the error tells them apart; a
        // statement that did not run comes here too.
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
