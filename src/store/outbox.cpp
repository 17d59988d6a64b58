/*
 * Puts entries for the shop server into the outbox table through the store's connection, and looks
 * after the origin text held in outbox_origin. Queuing depends on one process-wide flag that
 * starts false, so until it is set a queuing call returns without touching the database. An origin
 * is made either when none exists or by the renewal script, which first keeps the old one in
 * outbox_origin_before.
 */
#include "store/outbox.h"

#include "core/clock.h"
#include "core/texts.h"
#include "store/prepared_query.h"
#include "store/store.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace lb {
namespace {

bool enabled = false;

// 32 hex characters from the system's random source.
QString newOrigin()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace

void setOutboxEnabled(bool on)
{
    enabled = on;
}

bool outboxEnabled()
{
    return enabled;
}

void queueServerEntry(const QString &kind, const QByteArray &payload)
{
    if (!enabled)
        return;
    PreparedQuery::run(QStringLiteral("INSERT INTO outbox (kind, made, payload) VALUES (?, ?, ?)"),
                       {kind, timeText(Clock::now()), QString::fromUtf8(payload)});
    Transaction::noteEntryQueued();
}

QString outboxOrigin()
{
    return Store::scalar(QStringLiteral("SELECT origin FROM outbox_origin LIMIT 1")).toString();
}

QStringList outboxOriginsBefore()
{
    QStringList origins;
    QSqlQuery query = Store::run(QStringLiteral("SELECT origin FROM outbox_origin_before"));
    while (Store::next(query))
        origins << query.value(0).toString();
    return origins;
}

QSqlError makeMissingOutboxOrigin(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // Test and insert are one statement: with a row present the SELECT yields nothing, so the
    // existing origin stays and the call still succeeds.
    if (!query.prepare(QStringLiteral("INSERT INTO outbox_origin (origin) SELECT ? WHERE NOT EXISTS"
                                      " (SELECT 1 FROM outbox_origin)")))
        return query.lastError();
    query.addBindValue(newOrigin());
    return query.exec() ? QSqlError() : query.lastError();
}

QByteArray renewOutboxOriginStatements()
{
    // The copy must come before the DELETE, or the old origin would be lost. The new one is hex
    // digits only, so it can stand between the quotes unescaped.
    return QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS outbox_origin_before (origin TEXT NOT NULL);"
                          " INSERT INTO outbox_origin_before SELECT origin FROM outbox_origin;"
                          " DELETE FROM outbox_origin; INSERT INTO outbox_origin (origin) VALUES ('%1'); COMMIT;")
        .arg(newOrigin())
        .toLatin1();
}

} // namespace lb
