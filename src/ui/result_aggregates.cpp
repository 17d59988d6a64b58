/*
 * Wraps a list's statement as a subquery and reads its record count and exact field sums in one
 * row. aggregateQuery writes the SQL, readAggregates runs it and turns the sums back into
 * decimals, and statementAggregates packs both into a reader to be called later. Failures come
 * back as nullopt with a text, not as exceptions.
 */
#include "ui/result_aggregates.h"

#include "core/action_error.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "ui/read_only_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace lb {

namespace {

QString quotedName(const QString &name)
{
    // A quote inside a name is doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString subquery(const QString &sql)
{
    QString s = sql.trimmed();
    // Trimming again after each cut uncovers a further semicolon: "SELECT 1 ; ;" ends as "SELECT
    // 1".
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    return s;
}

QString aggregateQuery(const QString &sql, const QStringList &sumFields)
{
    QString text = QStringLiteral("SELECT COUNT(*)");
    for (const QString &field : sumFields)
        text += QStringLiteral(", ") + exactSum(quotedName(field));
    return text + QStringLiteral(" FROM (%1)").arg(subquery(sql));
}

std::optional<ResultAggregates> readAggregates(const QSqlDatabase &db, const QString &aggregateSql,
                                               const QVariantList &values, qsizetype sumCount, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(aggregateSql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec() && query.next();
    if (!ok) {
        if (error)
            *error = Store::failureText(query.lastError());
        return std::nullopt;
    }
    ResultAggregates result;
    result.count = query.value(0).toLongLong();
    try {
        // Column 0 is the count, so sum i stands in column i + 1.
        for (int i = 0; i < sumCount; ++i)
            result.sums << fromMillionths(query.value(i + 1));
    } catch (const ActionError &outOfRange) {
        if (error)
            *error = outOfRange.text();
        return std::nullopt;
    }
    return result;
}

std::optional<ResultAggregates> runAggregates(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                              const QStringList &sumFields, QString *error)
{
    return readAggregates(db, aggregateQuery(sql, sumFields), values, sumFields.size(), error);
}

AggregatesReader statementAggregates(const QString &sql, const QVariantList &values)
{
    // The statement and values are captured by copy, so the reader may outlive the caller's own.
    return [sql, values](const QSqlDatabase &db, const QStringList &sumFields, QString *error) {
        return runAggregates(db, sql, values, sumFields, error);
    };
}

bool insideTransaction(const QSqlDatabase &db)
{
    // SQLite switches autocommit off from BEGIN until COMMIT or ROLLBACK; a null handle (another
    // driver) counts as no transaction.
    sqlite3 *handle = sqliteHandleOf(db);
    return handle && sqlite3_get_autocommit(handle) == 0;
}

} // namespace lb
