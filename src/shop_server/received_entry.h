#pragma once

#include "core/decimal.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace lb {

// One record row of an entry: its table, its place among that table's rows (from 1) and
// its values by column (texts, or null QVariants).
struct EntryRow {
    QString table;
    int line = 0;
    QVariantMap values;
};

// What an entry does to one product's or member's figures.
struct EntryEffect {
    QString table;
    QString key;
    QMap<QString, Decimal> add;
    QVariantMap set;
};

// Stored value taken from (negative) or put on (positive) a member's card on the server
// before the till posted: the lb_stored_value row the entry links.
struct EntryStoredValue {
    QString key; // 32 hex characters
    QString member;
    Decimal amount;
};

struct ReceivedEntry {
    qint64 id = 0;
    QList<EntryRow> rows;
    QList<EntryEffect> effects;
    std::optional<EntryStoredValue> storedValue;
};

// Reads an outbox payload, checking every table and column against the server's own
// list, every figure to add and the stored value's amount as exact numbers and its key
// as 32 hex characters. Throws UploadFailure (refused) with
// a Chinese text naming the entry when the payload does not fit.
ReceivedEntry parseReceivedEntry(qint64 id, const QByteArray &payload);

// An entry's effects alone, checked alike: the JSON array SQLite's json_extract(payload,
// '$.effects') gives, empty when the entry has none.
QList<EntryEffect> parseEntryEffects(qint64 id, const QByteArray &effects);

} // namespace lb
