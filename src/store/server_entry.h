#pragma once

#include "core/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace lb {

// One entry for the shop server, gathered while a posting writes: each row as it is
// bound into the store, and the changes the posting made to stock and member figures.
// Every value goes as the exact text of what is stored (a number as Decimal's text,
// never a JSON number), NULL as JSON null. When the outbox is not enabled nothing is
// gathered and queue() writes nothing: the standalone till does no more than before.
class ServerEntry {
public:
    explicit ServerEntry(QString kind);

    // A table's columns as the entry names them, made once by the writer of its rows.
    using ColumnKeys = QList<QByteArray>;
    static ColumnKeys columnKeys(const QStringList &columns);
    // One row written into `table`: its columns and the values bound for them, in order.
    void addRow(const QString &table, const ColumnKeys &columns, std::initializer_list<QVariant> values);
    void addRow(const QString &table, const ColumnKeys &columns, const QVariant *values, qsizetype count);

    // Figures of one product (spxx) or member (hyxx): amounts added to columns, and
    // values the posting set.
    using Figures = std::initializer_list<std::pair<const char *, Decimal>>;
    void addEffect(const char *table, const QString &key, Figures add, Figures set = {});

    // Stored value the till took from (negative) or put on (positive) the member's card on
    // the shop server before this posting, under that row's key: the server links the row
    // and adds nothing to zhje for it, so the posting names no zhje effect for it either.
    void setStoredValue(const QString &key, const QString &member, const Decimal &amount);

    // Queues the entry in the caller's open transaction.
    void queue() const;

private:
    // Written as JSON text while the posting runs: a 50-line sale's entry built as a
    // tree of JSON objects cost as much as a fifth of the whole posting.
    QString kind_;
    bool gathering_;
    QList<std::pair<QString, QByteArray>> rows_; // each table's rows: "{...},{...}"
    QByteArray effects_;                         // "{...},{...}"
    QByteArray storedValue_;                     // ",\"stored_value\":{...}" or empty
};

} // namespace lb
