/*
 * Wraps a statement as a subquery and reads one window of its rows on the given connection,
 * returning them with the field names, or the store's failure text.
 */
#include "ui/background_sort.h"

#include "store/store.h"
#include "ui/result_aggregates.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace lb {

Expected<ResultBlock, QString> readResultBlock(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                               qsizetype offset, qsizetype count)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // One record beyond the block tells whether more follow.
    bool ok = query.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT ? OFFSET ?").arg(subquery(sql)));
    // Binding is positional: the statement's own placeholders stand before LIMIT and OFFSET, so
    // its values must go first.
    for (const QVariant &value : values)
        query.addBindValue(value);
    // Count 50 at offset 100 asks for 51 rows from the 101st on; a negative count binds -1,
    // SQLite's "no limit".
    query.addBindValue(count < 0 ? -1 : qlonglong(count) + 1);
    query.addBindValue(qlonglong(offset));
    ok = ok && query.exec();
    ResultBlock block;
    const QSqlRecord names = query.record();
    const int fields = names.count();
    for (int i = 0; i < fields; ++i)
        block.fields << names.fieldName(i);
    while (ok && query.next()) {
        // The size never equals a count of -1, so a full read leaves more false.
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
    if (!ok || query.lastError().isValid())
        return refused(Store::failureText(query.lastError()));
    return block;
}

} // namespace lb
