#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace lb {

// The entries waiting for the shop server, in the store itself: each posting queues its
// entry inside its own transaction, so an entry exists exactly when its rows do.

// Set once at start by app/ when a [server] section exists; tests set it directly.
void setOutboxEnabled(bool enabled);
bool outboxEnabled();
// Inside the caller's open Transaction: one entry (its payload as JSON text, `kind`
// inside it too); does nothing when not enabled.
void queueServerEntry(const QString &kind, const QByteArray &payload);
QString outboxOrigin(); // on the store's connection
// The origins the store had before restores gave it new ones (store's connection).
QStringList outboxOriginsBefore();

// The store's origin made when missing, inside prepareStore's transaction.
QSqlError makeMissingOutboxOrigin(QSqlDatabase &db);
// Statements that replace the origin of a store file that has the outbox's tables: a
// restored backup goes live under a new one, since its ids repeat those of entries the
// server may already have applied.
QByteArray renewOutboxOriginStatements();

} // namespace lb
