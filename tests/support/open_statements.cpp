/*
 * Walks SQLite's own list of prepared statements on a connection and counts the busy ones,
 * whichever query object holds them.
 */
#include "support/open_statements.h"

#include "ui/read_only_connection.h"

#include <QSqlDatabase>
#include <sqlite3.h>

namespace lbtest {

int openStatementCount(const QSqlDatabase &db)
{
    sqlite3 *handle = lb::sqliteHandleOf(db);
    int open = 0;
    // Passing nullptr asks for the first statement; without a handle the walk is skipped and the
    // count is 0.
    for (sqlite3_stmt *statement = handle ? sqlite3_next_stmt(handle, nullptr) : nullptr; statement;
         statement = sqlite3_next_stmt(handle, statement))
        if (sqlite3_stmt_busy(statement))
            ++open;
    return open;
}

} // namespace lbtest
