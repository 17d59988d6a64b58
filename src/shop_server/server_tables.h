#pragma once

#include <QString>
#include <QStringList>

namespace lb {

// The shop server's tables as the uploader may write them: every table and column name
// in a statement comes from here, never from an entry's payload.
struct ServerTable {
    QString name;
    QStringList columns;
};

// The record tables, in the order an entry's rows are written.
const QList<ServerTable> &serverRecordTables();
// The tables of the shop's figures (keyed by id) and the columns an effect may add to or set.
const QList<ServerTable> &serverFigureTables();
// nullptr when the name is not one of the list's.
const ServerTable *findServerTable(const QList<ServerTable> &tables, const QString &name);

// The schema version this program writes; a server with another one is refused.
constexpr int kServerSchemaVersion = 7;
// The schema file, as embedded in the program.
QString serverSchemaText();

} // namespace lb
