#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lb {

// The shop's master tables as they come down from the shop server: the columns a till
// keeps (the server's names; prt's key column lb_one is the server's alone), the key the
// server knows a row by, and which columns hold exact numbers. Every table and column
// name in a pull's or a seeding's statement comes from here.
struct MasterTable {
    QString name;
    QString key;
    QStringList columns;        // the key first (prt: no key here)
    QStringList numberColumns;  // NUMERIC: exact text on the server, Decimal::toVariant here
    QStringList wholeColumns;   // integer on the server
    QStringList countedColumns; // counted from the tills' entries (see master_pending)
    bool oneRow = false;        // prt: the one settings row, lb_one = 1 on the server
};

// In the order they are applied.
const QList<MasterTable> &masterTables();
const MasterTable *findMasterTable(const QString &name);

} // namespace lb
