/*
 * Builds one sale's JSON in separate strings for lines, sale rows and stock effects, which take
 * joins and then empties. beginRow chooses the string that the value methods write to, so it must
 * come before them.
 */
#include "support/bare_entry.h"

#include <cstdio>

namespace lbbench {

void BareEntry::quoted(std::string &json, std::string_view text)
{
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    json += '"';
}

void BareEntry::beginRow(std::string_view table)
{
    row_ = table == "lsxssp" ? &lines_ : &sales_;
    *row_ += row_->empty() ? "{" : "},{";
}

void BareEntry::name(std::string_view column)
{
    // Only a row just opened ends in a brace; after a value the last character is a quote, and a
    // comma is needed.
    if (row_->back() != '{')
        *row_ += ',';
    quoted(*row_, column);
    *row_ += ':';
}

void BareEntry::text(std::string_view column, std::string_view value)
{
    name(column);
    quoted(*row_, value);
}

void BareEntry::number(std::string_view column, double value)
{
    char digits[32];
    // Fifteen digits hide binary noise: 0.1 + 0.2 is written as 0.3.
    std::snprintf(digits, sizeof digits, "%.15g", value);
    text(column, digits);
}

void BareEntry::whole(std::string_view column, long long value)
{
    text(column, std::to_string(value));
}

void BareEntry::stockMoved(std::string_view product, double quantity)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.15g", -quantity);
    effects_ += effects_.empty() ? "{\"table\":\"spxx\",\"key\":" : ",{\"table\":\"spxx\",\"key\":";
    quoted(effects_, product);
    effects_ += ",\"add\":{\"kc\":";
    quoted(effects_, digits);
    effects_ += "}}";
}

std::string BareEntry::take()
{
    // The last row of each table is still open and is closed here, so both tables need a row.
    std::string json = "{\"kind\":\"sale\",\"rows\":{\"lsxssp\":[" + lines_ + "}],\"posxsd\":[" + sales_
                       + "}]},\"effects\":[" + effects_ + "]}";
    lines_.clear();
    sales_.clear();
    effects_.clear();
    return json;
}

} // namespace lbbench
