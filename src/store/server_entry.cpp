/*
 * Builds one JSON object as UTF-8 text, piece by piece, and hands it to the outbox. Rows collect
 * per table, effects in one list and the stored value apart; queue() joins these fragments in a
 * fixed order. The fragments carry their own commas and braces, so each writer has to leave its
 * buffer ready for the next. Whether anything is gathered is settled once, when the entry is
 * constructed.
 */
#include "store/server_entry.h"

#include "store/outbox.h"

#include <algorithm>

namespace lb {
namespace {

// A JSON string of UTF-8 text: the runs that need no escape go in whole.
void appendUtf8(QByteArray &json, QByteArrayView text)
{
    json += '"';
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The cast keeps bytes of 0x80 and up, parts of multi-byte UTF-8 characters, from
        // comparing as negative where char is signed and being escaped as control characters.
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            continue;
        json += text.sliced(plainFrom, i - plainFrom);
        plainFrom = i + 1;
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else {
            json += "\\u00";
            json += "0123456789abcdef"[(c >> 4) & 0xf];
            json += "0123456789abcdef"[c & 0xf];
        }
    }
    json += text.sliced(plainFrom);
    json += '"';
}

void appendText(QByteArray &json, QStringView text)
{
    appendUtf8(json, text.toUtf8());
}

// A bound value as the store keeps it: whole numbers exactly, other numbers as Decimal's
// text at the 15 digits they read back with; NULL as null.
void appendStored(QByteArray &json, const QVariant &value)
{
    // Tested before the type, since a null QVariant can still carry one and would otherwise be
    // written as a number or an empty text.
    if (value.isNull() || !value.isValid()) {
        json += "null";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Booleans take this path too: true is written as "1", in quotes like every other number.
        appendUtf8(json, QByteArray::number(value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        appendText(json, Decimal::fromVariant(value).toPlainText());
        return;
    default:
        appendText(json, value.toString());
    }
}

void appendFigures(QByteArray &json, const char *name, ServerEntry::Figures figures)
{
    if (figures.size() == 0)
        return;
    // The leading comma relies on a member already standing before this one in the object; an
    // empty list writes nothing, not even the name.
    json += ",\"";
    json += name;
    json += "\":{";
    bool first = true;
    for (const auto &[column, figure] : figures) {
        if (!first)
            json += ',';
        first = false;
        appendUtf8(json, column);
        json += ':';
        appendText(json, figure.toPlainText());
    }
    json += '}';
}

} // namespace

ServerEntry::ServerEntry(QString kind) : kind_(std::move(kind)), gathering_(outboxEnabled())
{
}

ServerEntry::ColumnKeys ServerEntry::columnKeys(const QStringList &columns)
{
    ColumnKeys keys;
    for (const QString &column : columns) {
        QByteArray key;
        appendText(key, column);
        // Quotes, escapes and colon are done here once, so "sl" is kept as "sl": and addRow only
        // copies it for each row.
        keys << key + ':';
    }
    return keys;
}

void ServerEntry::addRow(const QString &table, const ColumnKeys &columns, std::initializer_list<QVariant> values)
{
    addRow(table, columns, values.begin(), qsizetype(values.size()));
}

void ServerEntry::addRow(const QString &table, const ColumnKeys &columns, const QVariant *values, qsizetype count)
{
    if (!gathering_)
        return;
    // Tables keep the order of their first row, and later rows of the same table join its text.
    auto rows = std::find_if(rows_.begin(), rows_.end(), [&](const auto &t) { return t.first == table; });
    if (rows == rows_.end())
        rows = rows_.insert(rows_.end(), {table, QByteArray()});
    QByteArray &json = rows->second;
    json += json.isEmpty() ? "{" : ",{";
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            json += ',';
        json += columns[i];
        // The columns set the length: a column without a value gets null, and values beyond the
        // columns are ignored.
        appendStored(json, i < count ? values[i] : QVariant());
    }
    json += '}';
}

void ServerEntry::addEffect(const char *table, const QString &key, Figures add, Figures set)
{
    if (!gathering_)
        return;
    if (!effects_.isEmpty())
        effects_ += ',';
    effects_ += "{\"table\":";
    appendUtf8(effects_, table);
    effects_ += ",\"key\":";
    appendText(effects_, key);
    appendFigures(effects_, "add", add);
    appendFigures(effects_, "set", set);
    effects_ += '}';
}

void ServerEntry::setStoredValue(const QString &key, const QString &member, const Decimal &amount)
{
    if (!gathering_)
        return;
    // Assigns rather than appends, so a second call replaces the first. The leading comma follows
    // the effects array in queue().
    storedValue_ = ",\"stored_value\":{\"key\":";
    appendText(storedValue_, key);
    storedValue_ += ",\"member\":";
    appendText(storedValue_, member);
    storedValue_ += ",\"amount\":";
    appendText(storedValue_, amount.toPlainText());
    storedValue_ += '}';
}

void ServerEntry::queue() const
{
    if (!gathering_)
        return;
    // Both "rows" and "effects" are written even when empty. Nothing is cleared afterwards, so a
    // second call would queue the same entry again.
    QByteArray json = "{\"kind\":";
    appendText(json, kind_);
    json += ",\"rows\":{";
    for (qsizetype t = 0; t < rows_.size(); ++t) {
        if (t > 0)
            json += ',';
        appendText(json, rows_[t].first);
        json += ":[";
        json += rows_[t].second;
        json += ']';
    }
    json += "},\"effects\":[";
    json += effects_;
    json += ']';
    json += storedValue_;
    json += '}';
    queueServerEntry(kind_, json);
}

} // namespace lb
