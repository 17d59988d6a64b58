#include "ui/background_sort.h"

#include "store/store.h"
#include "ui/read_only_connection.h"

#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>

namespace lb {

std::optional<ResultBlock> readResultBlock(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                           qsizetype offset, qsizetype count, QString *error)
{
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // One record beyond the block tells whether more follow.
    bool ok = query.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT ? OFFSET ?").arg(inner));
    for (const QVariant &value : values)
        query.addBindValue(value);
    query.addBindValue(count < 0 ? -1 : qlonglong(count) + 1);
    query.addBindValue(qlonglong(offset));
    ok = ok && query.exec();
    ResultBlock block;
    const int fields = query.record().count();
    while (ok && query.next()) {
        if (block.records.size() == count) {
            block.more = true;
            break;
        }
        QList<QVariant> record;
        record.reserve(fields + 1);
        for (int i = 0; i < fields; ++i)
            record << query.value(i);
        block.records << std::move(record);
    }
    // A failed step (an interrupted one included) ends the loop like the last record.
    if (!ok || query.lastError().isValid()) {
        if (error)
            *error = Store::failureText(query.lastError());
        return std::nullopt;
    }
    return block;
}

std::shared_ptr<BackgroundSort> BackgroundSort::start(const QString &databasePath, const QString &sql,
                                                      const QVariantList &values, qsizetype offset, qsizetype count,
                                                      QObject *receiver, Done done)
{
    auto job = std::make_shared<BackgroundSort>();
    QThreadPool::globalInstance()->start([=] { job->run(databasePath, sql, values, offset, count, receiver, done); });
    return job;
}

void BackgroundSort::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    stop_ = true;
}

void BackgroundSort::run(const QString &databasePath, const QString &sql, const QVariantList &values,
                         qsizetype offset, qsizetype count, QObject *receiver, const Done &done)
{
    std::optional<ResultBlock> block;
    QString error;
    const QSqlError unopened = withReadOnlyConnection(databasePath, stop_, [&](const QSqlDatabase &db) {
        block = readResultBlock(db, sql, values, offset, count, &error);
    });
    if (unopened.isValid())
        error = Store::failureText(unopened);
    // Under the lock, so that a receiver cancelling in its destructor is never posted to after.
    std::lock_guard lock(mutex_);
    if (!cancelled_)
        QMetaObject::invokeMethod(receiver, [done, block, error] { done(block, error); }, Qt::QueuedConnection);
}

} // namespace lb
