#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace lb {

// Prepares `sql` on the query's connection, binds `values` in order and runs it, read
// forward only; false when any step failed, with query.lastError() telling why.
bool runBound(QSqlQuery &query, const QString &sql, const QVariantList &values);

} // namespace lb
