#pragma once

#include "store/summary_build.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace lb {

// Sets the connection up (WAL, no foreign keys) and makes sure every table and index
// exists and the daily summaries are built; a store that had no tables also gets the one
// prt row and the default operator, all in the same transaction. Returns the database's
// error, invalid on success. `progress` follows the indexes and summaries being built.
QSqlError prepareStore(QSqlDatabase &db, const StoreProgress &progress = {});

// True when prepareStore has nothing long to do: every index is there and the summaries
// are built (an older store gets them at its next opening).
bool storeIsCurrent(const QSqlDatabase &db);

// The names of the store's own tables, as prepareStore makes them: every store and
// backup has them. Tables kept from them (shift_record) and the outbox are left out,
// being built at opening when missing.
QStringList storeTableNames();

} // namespace lb
