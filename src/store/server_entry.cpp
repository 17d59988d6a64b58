#include "store/server_entry.h"

#include "store/outbox.h"

#include <algorithm>

namespace lb {
namespace {

void appendText(QByteArray &json, QStringView text)
{
    json += '"';
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            json += "\\u00";
            json += "0123456789abcdef"[(c >> 4) & 0xf];
            json += "0123456789abcdef"[c & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
}

// A bound value as the store keeps it: whole numbers exactly, other numbers at the 15
// digits they read back with; NULL as null.
void appendStored(QByteArray &json, const QVariant &value)
{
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
        appendText(json, QString::number(value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Decimal's text at 15 digits, without the detour through a fraction when the
        // shortest form is already plain.
        const QString text = QString::number(value.toDouble(), 'g', 15);
        const bool plain = !text.contains(u'e') && !text.contains(u'n') && text != QLatin1String("-0");
        appendText(json, plain ? text : Decimal::fromVariant(value).toPlainText());
        return;
    }
    default:
        appendText(json, value.toString());
    }
}

void appendFigures(QByteArray &json, const char *name, ServerEntry::Figures figures)
{
    if (figures.size() == 0)
        return;
    json += ",\"";
    json += name;
    json += "\":{";
    bool first = true;
    for (const auto &[column, figure] : figures) {
        if (!first)
            json += ',';
        first = false;
        appendText(json, QString::fromLatin1(column));
        json += ':';
        appendText(json, figure.toPlainText());
    }
    json += '}';
}

} // namespace

ServerEntry::ServerEntry(QString kind) : kind_(std::move(kind)), gathering_(outboxEnabled()) {}

void ServerEntry::addRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (!gathering_)
        return;
    auto rows = std::find_if(rows_.begin(), rows_.end(), [&](const auto &t) { return t.first == table; });
    if (rows == rows_.end())
        rows = rows_.insert(rows_.end(), {table, QByteArray()});
    QByteArray &json = rows->second;
    json += json.isEmpty() ? "{" : ",{";
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            json += ',';
        appendText(json, columns[i]);
        json += ':';
        appendStored(json, values.value(i));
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
    appendText(effects_, QString::fromLatin1(table));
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
