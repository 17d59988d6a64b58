#pragma once

class QSqlDatabase;

namespace lbtest {

// The statements of `db` (SQLite) stepped but neither finished nor reset: each one holds
// a read snapshot, which stops that connection writing once another one commits.
int openStatementCount(const QSqlDatabase &db);

} // namespace lbtest
