#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace lbbench {

// A plain sqlite3 connection, as a hand-written program on the store file would hold it.
// Errors throw std::runtime_error with SQLite's text.
class BareDb {
public:
    explicit BareDb(const std::string &path);
    ~BareDb();
    BareDb(const BareDb &) = delete;
    BareDb &operator=(const BareDb &) = delete;

    sqlite3 *handle() const { return db_; }
    void exec(const char *sql);

private:
    sqlite3 *db_ = nullptr;
};

// One statement, prepared once and reused: bind, step, reset.
class BareStatement {
public:
    BareStatement(BareDb &db, const char *sql);
    ~BareStatement();
    BareStatement(const BareStatement &) = delete;
    BareStatement &operator=(const BareStatement &) = delete;

    BareStatement &bind(int index, std::int64_t value);
    BareStatement &bind(int index, int value) { return bind(index, std::int64_t(value)); }
    BareStatement &bind(int index, double value);
    BareStatement &bind(int index, std::string_view text);
    BareStatement &bindNull(int index);

    // Resets, binds the values in order and steps to the first row (true when there is one).
    template <typename... Values> bool run(const Values &...values)
    {
        reset();
        int index = 0;
        (bind(++index, values), ...);
        return step();
    }

    bool step(); // true: a row is ready
    void reset();

    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t int64At(int column) const { return sqlite3_column_int64(stmt_, column); }
    double doubleAt(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string_view textAt(int column) const;

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace lbbench
