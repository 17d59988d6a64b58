#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lb {

// The shop's master tables as the store and the shop server both keep them: the columns
// (the server's names; prt's key column lb_one is the server's alone), the key the server
// knows a row by, which columns hold exact numbers, and which are counted from the tills'
// entries. Every table and column name in a statement that writes master data up
// (store/master_write_gate, shop_server/master_seed) or brings it down
// (shop_server/master_pull) comes from here.
struct MasterTable {
    QString name;
    QString key;
    QStringList columns;       // the key first (prt: no key here)
    QStringList numberColumns; // NUMERIC: exact text on the server, Decimal::toVariant here
    QStringList wholeColumns;  // integer on the server
    QStringList counted;       // counted from the tills' entries: a posting never sends them
    bool oneRow = false;       // prt: the one settings row, lb_one = 1 on the server
};

// In the order they are applied.
const QList<MasterTable> &masterTables();
const MasterTable *findMasterTable(const QString &name);

} // namespace lb
