#pragma once

#include "store/row_batches.h"
#include "store/server_entry.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace lb {

// The INSERT of a posting's rows into one table, each row also added to the posting's
// ServerEntry: the columns are named once, for the statement and the entry alike.
class RecordedInsert {
public:
    RecordedInsert(QString table, const QStringList &columns);

    // Writes one row (values in the columns' order) and adds it to the entry.
    void write(ServerEntry &entry, std::initializer_list<QVariant> values) const;
    // Writes rows of such values, in order, by statements of many rows (RowBatches).
    void writeAll(ServerEntry &entry, const QList<QVariantList> &rows) const;

private:
    QString table_;
    ServerEntry::ColumnKeys columns_;
    QString sql_;
    RowBatches batches_;
};

} // namespace lb
