#include "store/summary_grouping.h"

#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/summaries.h"

#include <QHash>

#include <array>
#include <cmath>

namespace lb {
namespace {

constexpr int kMostKeys = 4; // of any summary: the day, operator and category at most

// Where one summary finds its values among the columns read from its source.
struct SummaryColumns {
    const Summary *summary = nullptr;
    int holds = 0; // 1 when the row belongs to the summary's rows
    QList<int> keys;
    QList<int> measures; // in whole millionths
    QString upsert;      // one summary row from bound values
};

// One statement that reads every value the source's summaries need, each expression once.
struct SourceReading {
    QString select;
    QList<SummaryColumns> summaries;
    QList<int> keyColumns; // the columns any summary groups by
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

SourceReading readingOf(const QString &source)
{
    SourceReading reading;
    QStringList columns;
    for (const Summary &summary : summaries()) {
        if (summary.source != source)
            continue;
        SummaryColumns s;
        s.summary = &summary;
        s.holds = columnOf(columns, QStringLiteral("(%1) IS TRUE").arg(summary.holds));
        Q_ASSERT(summary.keyValues.size() <= kMostKeys);
        for (const QString &key : summary.keyValues) {
            s.keys << columnOf(columns, key);
            if (!reading.keyColumns.contains(s.keys.last()))
                reading.keyColumns << s.keys.last();
        }
        for (const QString &value : summary.measureValues)
            s.measures << columnOf(columns, exactMillionths(value));
        const QStringList placeholders(summary.keys.size() + 1 + summary.measures.size(), QStringLiteral("?"));
        s.upsert = summaryUpsert(summary, summary.table,
                                 QStringLiteral("VALUES (%1)").arg(placeholders.join(QStringLiteral(", "))));
        reading.summaries << s;
    }
    reading.columns = int(columns.size());
    reading.select = QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ?").arg(columns.join(QStringLiteral(", ")), source);
    return reading;
}

const SourceReading &readingFor(const QString &source)
{
    static QHash<QString, SourceReading> readings;
    auto found = readings.find(source);
    if (found == readings.end())
        found = readings.insert(source, readingOf(source));
    return *found;
}

// The distinct values of one key column, numbered as met: numbers by value (1.0 is 1),
// texts by content, as GROUP BY tells them apart.
class KeyValues {
public:
    int numberOf(const QVariant &value)
    {
        if (value.typeId() == QMetaType::LongLong)
            return numberIn(wholes_, value.toLongLong());
        if (value.typeId() == QMetaType::Double) {
            const double real = value.toDouble();
            if (real == std::trunc(real) && std::abs(real) < 9.2e18)
                return numberIn(wholes_, qint64(real));
            return numberIn(reals_, real);
        }
        return numberIn(texts_, value.toString());
    }

private:
    template <typename Value>
    int numberIn(QHash<Value, int> &numbers, const Value &value)
    {
        auto found = numbers.constFind(value);
        if (found == numbers.constEnd())
            found = numbers.insert(value, int(numbers.size()));
        return *found;
    }

    QHash<qint64, int> wholes_;
    QHash<double, int> reals_;
    QHash<QString, int> texts_;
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

// One summary row under way: its key values as read, the count and the sums.
struct RowSums {
    QVariantList keys;
    qint64 n = 0;
    QList<qint64> sums;
};

// A summary's rows in memory, in the order first met; `exact` is false once a sum cannot
// be kept here.
struct SummaryRows {
    QHash<GroupKey, qsizetype> byKey;
    QList<RowSums> rows;
    bool exact = true;
};

// One row read (its values, and the numbers of its key values by column) into a
// summary's rows.
void addRow(const QList<QVariant> &row, const QList<int> &keyNumbers, const SummaryColumns &columns,
            SummaryRows &rows)
{
    if (!rows.exact || row[columns.holds].toLongLong() == 0)
        return;
    GroupKey key;
    for (qsizetype k = 0; k < columns.keys.size(); ++k) {
        key.numbers[k] = keyNumbers[columns.keys[k]];
        if (key.numbers[k] < 0)
            return; // the summary leaves out rows without a value of its keys
    }
    auto found = rows.byKey.constFind(key);
    if (found == rows.byKey.constEnd()) {
        found = rows.byKey.insert(key, rows.rows.size());
        QVariantList keys;
        for (const int column : columns.keys)
            keys << row[column];
        rows.rows.append({keys, 0, QList<qint64>(columns.measures.size(), 0)});
    }
    RowSums &sums = rows.rows[*found];
    ++sums.n;
    for (qsizetype m = 0; m < columns.measures.size(); ++m) {
        const QVariant &value = row[columns.measures[m]];
        if (value.isNull())
            continue; // SUM leaves it out
        if (value.typeId() != QMetaType::LongLong
            || __builtin_add_overflow(sums.sums[m], value.toLongLong(), &sums.sums[m])) {
            rows.exact = false;
            return;
        }
    }
}

void write(const SummaryColumns &columns, const SummaryRows &rows, qint64 afterRowid)
{
    if (!rows.exact) {
        PreparedQuery::run(summaryAddition(*columns.summary, columns.summary->table, QStringLiteral("rowid > ?")),
                           {afterRowid});
        return;
    }
    for (const RowSums &row : rows.rows) {
        QVariantList values = row.keys;
        values << row.n;
        for (const qint64 sum : row.sums)
            values << sum;
        PreparedQuery::run(columns.upsert, values);
    }
}

} // namespace

void addRowsToSummaries(const QString &source, qint64 afterRowid)
{
    const SourceReading &reading = readingFor(source);
    QList<SummaryRows> rows(reading.summaries.size());
    QList<KeyValues> keyValues(reading.columns);
    QList<int> keyNumbers(reading.columns, -1);
    for (const QList<QVariant> &row : PreparedQuery::run(reading.select, {afterRowid}).remainingRows()) {
        for (const int column : reading.keyColumns)
            keyNumbers[column] = row[column].isNull() ? -1 : keyValues[column].numberOf(row[column]);
        for (qsizetype s = 0; s < reading.summaries.size(); ++s)
            addRow(row, keyNumbers, reading.summaries[s], rows[s]);
    }
    for (qsizetype s = 0; s < reading.summaries.size(); ++s)
        write(reading.summaries[s], rows[s], afterRowid);
}

} // namespace lb
