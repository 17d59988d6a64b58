/*
 * Runs SQL through the plain sqlite3 C interface and turns its error codes into exceptions. BareDb
 * owns the connection and BareStatement one prepared statement on it, so statements have to be
 * destroyed before their database: sqlite3_close refuses while one is left. A statement goes
 * through reset, bind and step, and is reset again once its row has been read.
 */
#include "support/bare_sqlite.h"

#include <stdexcept>

namespace lbbench {
namespace {

// ROW and DONE are the normal results of a step, not errors.
void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace

BareDb::BareDb(const std::string &path)
{
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. Its message is copied before
        // the close frees it, and the close is needed here because a throwing constructor gets no
        // destructor call.
        const std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error(path + ": " + error);
    }
    // As Qt's SQLite driver does for the program: wait for another connection's write
    // (the shop server uploader marking entries sent) rather than fail.
    sqlite3_busy_timeout(db_, 5000);
}

BareDb::~BareDb()
{
    sqlite3_close(db_);
}

void BareDb::exec(const char *sql)
{
    check(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

BareStatement::BareStatement(BareDb &db, const char *sql) : db_(db.handle())
{
    // The PERSISTENT flag tells SQLite that the statement will be kept and reused for long.
    check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr));
}

BareStatement::~BareStatement()
{
    sqlite3_finalize(stmt_);
}

BareStatement &BareStatement::bind(int index, std::int64_t value)
{
    check(db_, sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

BareStatement &BareStatement::bind(int index, double value)
{
    check(db_, sqlite3_bind_double(stmt_, index, value));
    return *this;
}

BareStatement &BareStatement::bind(int index, std::string_view text)
{
    // TRANSIENT makes SQLite copy the text, so the caller's buffer may change or go right after
    // the call.
    check(db_, sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
    return *this;
}

BareStatement &BareStatement::bindNull(int index)
{
    check(db_, sqlite3_bind_null(stmt_, index));
    return *this;
}

bool BareStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    check(db_, rc);
    return rc == SQLITE_ROW;
}

void BareStatement::reset()
{
    // The result is left unread: it repeats the error of the last step, which step() has already
    // thrown. Bound values stay until bound anew.
    sqlite3_reset(stmt_);
}

std::string_view BareStatement::textAt(int column) const
{
    // The text has to be fetched before its byte count. The view points into SQLite's memory and
    // ends with the next step or reset; NULL comes back as an empty view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

} // namespace lbbench
