#include "store/summary_grouping.h"

#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/row_batches.h"
#include "store/summaries.h"

#include <QHash>

#include <array>
#include <cmath>
#include <memory>

namespace lb {
namespace {

constexpr int kMostKeys = 4;     // of any summary: the day, operator and category at most
constexpr int kMostMeasures = 8; // of any summary: the sales' eight sums

// Where one summary finds its values among the columns read from its source.
struct SummaryColumns {
    const Summary *summary = nullptr;
    int holds = 0; // 1 when the row belongs to the summary's rows
    QList<int> keys;
    QList<int> measures;                       // in whole millionths
    std::shared_ptr<const RowBatches> upserts; // summary rows from bound values
};

// One statement that reads every value the source's summaries need, each expression once.
struct SourceReading {
    QString select;
    QList<SummaryColumns> summaries;
    QList<int> keyColumns; // the columns any summary groups by
    QList<int> alongside;  // where the expressions of an alongside reading stand
    int columns = 0;
};

int columnOf(QStringList &columns, const QString &expression)
{
    const qsizetype at = columns.indexOf(expression);
    if (at >= 0)
        return int(at);
    columns << expression;
    return int(columns.size() - 1);
}

SourceReading readingOf(const QString &source, const QStringList &alongside)
{
    SourceReading reading;
    QStringList columns;
    for (const Summary &summary : summaries()) {
        if (summary.source != source)
            continue;
        SummaryColumns s;
        s.summary = &summary;
        s.holds = columnOf(columns, QStringLiteral("(%1) IS TRUE").arg(summary.holds));
        Q_ASSERT(summary.keyValues.size() <= kMostKeys && summary.measureValues.size() <= kMostMeasures);
        for (const QString &key : summary.keyValues) {
            s.keys << columnOf(columns, key);
            if (!reading.keyColumns.contains(s.keys.last()))
                reading.keyColumns << s.keys.last();
        }
        for (const QString &value : summary.measureValues)
            s.measures << columnOf(columns, exactMillionths(value));
        s.upserts = std::make_shared<const RowBatches>(int(summary.keys.size() + 1 + summary.measures.size()),
                                                       [&](const QString &values) {
                                                           return summaryUpsert(summary, summary.table, values);
                                                       });
        reading.summaries << s;
    }
    for (const QString &expression : alongside)
        reading.alongside << columnOf(columns, expression);
    reading.columns = int(columns.size());
    reading.select = QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ?").arg(columns.join(QStringLiteral(", ")), source);
    return reading;
}

const SourceReading &readingFor(const QString &source, const QStringList &alongside)
{
    static QHash<QStringList, SourceReading> readings;
    const QStringList key = QStringList{source} + alongside;
    auto found = readings.find(key);
    if (found == readings.end())
        found = readings.insert(key, readingOf(source, alongside));
    return *found;
}

// A key value to bind as the row holds it.
QVariant keyValue(const PreparedQuery::Stored &value)
{
    switch (value.kind) {
    case PreparedQuery::Kind::Integer:
        return qlonglong(value.integer);
    case PreparedQuery::Kind::Real:
        return value.real;
    case PreparedQuery::Kind::Text:
        return QString::fromUtf8(value.bytes);
    case PreparedQuery::Kind::Blob:
        return value.bytes.toByteArray();
    case PreparedQuery::Kind::Null:
        break;
    }
    return {};
}

// The distinct values of one key column, numbered as met: numbers by value (1.0 is 1),
// texts and blobs by their bytes, as GROUP BY tells them apart. Each is made into a value
// to bind once, shared by every summary row of it (so that its text is made into bytes
// once too, see PreparedQuery::Kept).
class KeyValues {
public:
    // The number of a stored value; -1 for NULL.
    int numberOf(const PreparedQuery::Stored &value)
    {
        switch (value.kind) {
        case PreparedQuery::Kind::Integer:
            return numberIn(wholes_, value.integer, value);
        case PreparedQuery::Kind::Real:
            if (value.real == std::trunc(value.real) && std::abs(value.real) < 9.2e18)
                return numberIn(wholes_, qint64(value.real), value);
            return numberIn(reals_, value.real, value);
        case PreparedQuery::Kind::Text:
            return numberOfBytes(texts_, value);
        case PreparedQuery::Kind::Blob:
            return numberOfBytes(blobs_, value);
        case PreparedQuery::Kind::Null:
            break;
        }
        return -1;
    }
    const QVariant &valueOf(int number) const { return values_[number]; }

private:
    template <typename Value> int numberIn(QHash<Value, int> &numbers, const Value &key, const PreparedQuery::Stored &value)
    {
        auto found = numbers.constFind(key);
        if (found == numbers.constEnd())
            found = numbers.insert(key, newNumber(value));
        return *found;
    }
    // Looked up on the row's own bytes; copied only when new.
    int numberOfBytes(QHash<QByteArray, int> &numbers, const PreparedQuery::Stored &value)
    {
        const auto found = numbers.constFind(QByteArray::fromRawData(value.bytes.data(), value.bytes.size()));
        if (found != numbers.constEnd())
            return *found;
        return *numbers.insert(value.bytes.toByteArray(), newNumber(value));
    }
    int newNumber(const PreparedQuery::Stored &value)
    {
        values_ << keyValue(value);
        return int(values_.size() - 1);
    }

    QHash<qint64, int> wholes_;
    QHash<double, int> reals_;
    QHash<QByteArray, int> texts_;
    QHash<QByteArray, int> blobs_;
    QList<QVariant> values_; // by number
};

// A summary row's key: its key values' numbers.
struct GroupKey {
    std::array<int, kMostKeys> numbers{-1, -1, -1, -1};
    friend bool operator==(const GroupKey &a, const GroupKey &b) { return a.numbers == b.numbers; }
    friend size_t qHash(const GroupKey &key, size_t seed = 0)
    {
        return qHashRange(key.numbers.begin(), key.numbers.end(), seed);
    }
};

// One summary row under way: its key values as read (with room for the count and the
// sums, bound after them), the count and the sums.
struct RowSums {
    QVariantList values;
    qint64 n = 0;
    std::array<qint64, kMostMeasures> sums{};
};

// A summary's rows in memory, in the order first met; `exact` is false once a sum cannot
// be kept here.
struct SummaryRows {
    QHash<GroupKey, qsizetype> byKey;
    QList<RowSums> rows;
    bool exact = true;
};

// One row as read, each column taken apart once for all the summaries that use it: the
// numbers of its key values (-1 for none), whether it belongs to a summary's rows, and
// its measures as whole millionths (a NULL adds nothing; a measure that is not whole is
// summed by the grouped statement).
struct ReadRow {
    QList<PreparedQuery::Stored> stored;
    const QList<KeyValues> *keyValues = nullptr;
    QList<int> keyNumbers;
    QList<bool> holds;
    QList<qint64> wholes;
    QList<bool> whole;
};

void addRow(const ReadRow &row, const SummaryColumns &columns, SummaryRows &rows)
{
    if (!rows.exact || !row.holds[columns.holds])
        return;
    GroupKey key;
    for (qsizetype k = 0; k < columns.keys.size(); ++k) {
        key.numbers[k] = row.keyNumbers[columns.keys[k]];
        if (key.numbers[k] < 0)
            return; // the summary leaves out rows without a value of its keys
    }
    auto found = rows.byKey.constFind(key);
    if (found == rows.byKey.constEnd()) {
        found = rows.byKey.insert(key, rows.rows.size());
        QVariantList values;
        values.reserve(columns.keys.size() + 1 + columns.measures.size());
        for (qsizetype k = 0; k < columns.keys.size(); ++k)
            values << (*row.keyValues)[columns.keys[k]].valueOf(key.numbers[k]);
        rows.rows.append({std::move(values)});
    }
    RowSums &sums = rows.rows[*found];
    ++sums.n;
    for (qsizetype m = 0; m < columns.measures.size(); ++m) {
        const int column = columns.measures[m];
        if (!row.whole[column] || __builtin_add_overflow(sums.sums[m], row.wholes[column], &sums.sums[m])) {
            rows.exact = false;
            return;
        }
    }
}

void write(const SummaryColumns &columns, SummaryRows &rows, qint64 afterRowid)
{
    if (!rows.exact) {
        PreparedQuery::run(summaryAddition(*columns.summary, columns.summary->table, QStringLiteral("rowid > ?")),
                           {afterRowid});
        return;
    }
    columns.upserts->run(rows.rows.size(), [&](qsizetype r, QVariantList &values) {
        const RowSums &row = rows.rows[r];
        values << row.values << row.n;
        for (qsizetype m = 0; m < columns.measures.size(); ++m)
            values << row.sums[m];
    });
}

} // namespace

void addRowsToSummaries(const QString &source, qint64 afterRowid, const AlongsideReading *alongside)
{
    const SourceReading &reading = readingFor(source, alongside ? alongside->expressions : QStringList());
    QList<SummaryRows> rows(reading.summaries.size());
    QList<KeyValues> keyValues(reading.columns);
    {
        PreparedQuery read = PreparedQuery::run(reading.select, {afterRowid});
        ReadRow row{QList<PreparedQuery::Stored>(reading.columns),
                    &keyValues,
                    QList<int>(reading.columns, -1),
                    QList<bool>(reading.columns, false),
                    QList<qint64>(reading.columns, 0),
                    QList<bool>(reading.columns, true)};
        while (read.next()) {
            for (int column = 0; column < reading.columns; ++column) {
                const PreparedQuery::Stored value = row.stored[column] = read.storedAt(column);
                const bool integer = value.kind == PreparedQuery::Kind::Integer;
                row.wholes[column] = value.integer;
                row.holds[column] = value.integer != 0;
                row.whole[column] = integer || value.kind == PreparedQuery::Kind::Null; // SUM leaves a NULL out
            }
            for (const int column : reading.keyColumns)
                row.keyNumbers[column] = keyValues[column].numberOf(row.stored[column]);
            for (qsizetype s = 0; s < reading.summaries.size(); ++s)
                addRow(row, reading.summaries[s], rows[s]);
            if (alongside)
                alongside->take(read, reading.alongside);
        }
    }
    for (qsizetype s = 0; s < reading.summaries.size(); ++s)
        write(reading.summaries[s], rows[s], afterRowid);
}

} // namespace lb
