#pragma once

#include "core/decimal.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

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

struct ReceivedEntry {
    qint64 id = 0;
    QList<EntryRow> rows;
    QList<EntryEffect> effects;
};

// Reads an outbox payload, checking every table and column against the server's own
// list and every figure to add as an exact number. Throws UploadFailure (refused) with
// a Chinese text naming the entry when the payload does not fit.
ReceivedEntry parseReceivedEntry(qint64 id, const QByteArray &payload);

} // namespace lb
