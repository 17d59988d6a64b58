#pragma once

#include <QSqlDatabase>
#include <QString>

namespace lb {

// Sets the connection up (WAL, no foreign keys), makes sure every table and index
// exists and, for a new file, writes the one prt row and the default operator.
// Returns the database's error text, empty on success.
QString prepareStore(QSqlDatabase &db, bool newFile);

} // namespace lb
