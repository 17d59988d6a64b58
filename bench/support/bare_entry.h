#pragma once

#include <string>
#include <string_view>

namespace lbbench {

// A sale's entry for the shop server written by hand as its rows are bound: the JSON
// text the program queues (rows by table, each value an exact text; the stock each line
// moves), so that the outbox costs the baseline what it costs the program.
class BareEntry {
public:
    void beginRow(std::string_view table);
    void text(std::string_view column, std::string_view value);
    void number(std::string_view column, double value);
    void whole(std::string_view column, long long value);
    void stockMoved(std::string_view product, double quantity);
    // The whole entry; gathering starts again.
    std::string take();

private:
    void name(std::string_view column);
    static void quoted(std::string &json, std::string_view text);

    std::string lines_, sales_, effects_;
    std::string *row_ = nullptr;
};

} // namespace lbbench
