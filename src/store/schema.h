#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace lb {

// Sets the connection up (WAL, no foreign keys) and makes sure every table and index
// exists; a store that had no tables also gets the one prt row and the default
// operator, in the same transaction. Returns the database's error, invalid on success.
QSqlError prepareStore(QSqlDatabase &db);

// The names of the store's own tables, as prepareStore makes them: every store and
// backup has them. Tables kept from them (shift_record) are left out, being built at
// opening when missing.
QStringList storeTableNames();

} // namespace lb
