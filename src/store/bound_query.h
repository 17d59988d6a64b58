#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace lb {

// Prepares `sql` on the query's connection, binds `values` in order and runs it, read
// forward only; false when any step failed, with query.lastError() telling why.
bool runBound(QSqlQuery &query, const QString &sql, const QVariantList &values);

// The same on `db`, a failure thrown as ActionError in the store's words
// (Store::failureText): for work on a connection other than the store's own.
QSqlQuery runOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

} // namespace lb
