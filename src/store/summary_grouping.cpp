#include "store/summary_grouping.h"

#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/summaries.h"

#include <QHash>

#include <cmath>

namespace lb {
namespace {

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
        for (const QString &key : summary.keyValues)
            s.keys << columnOf(columns, key);
        for (const QString &value : summary.measureValues)
            s.measures << columnOf(columns, exactMillionths(value));
        const QStringList placeholders(summary.keys.size() + 1 + summary.measures.size(), QStringLiteral("?"));
        s.upsert = summaryUpsert(summary, summary.table,
                                 QStringLiteral("VALUES (%1)").arg(placeholders.join(QStringLiteral(", "))));
        reading.summaries << s;
    }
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

// One summary row under way: its key values as read, the count and the sums.
struct RowSums {
    QVariantList keys;
    qint64 n = 0;
    QList<qint64> sums;
};

// A summary's rows in memory, in the order first met; `exact` is false once a sum cannot
// be kept here.
struct SummaryRows {
    QHash<QByteArray, qsizetype> byKey;
    QList<RowSums> rows;
    bool exact = true;
};

// Key values told apart as GROUP BY tells them: numbers by value (1.0 is 1), texts by
// content.
QByteArray groupKey(const QVariantList &keys)
{
    QByteArray key;
    for (const QVariant &value : keys) {
        const double real = value.toDouble();
        if (value.typeId() == QMetaType::LongLong) {
            key += 'i' + QByteArray::number(value.toLongLong());
        } else if (value.typeId() == QMetaType::Double && real == std::trunc(real) && std::abs(real) < 9.2e18) {
            key += 'i' + QByteArray::number(qint64(real));
        } else if (value.typeId() == QMetaType::Double) {
            key += 'r' + QByteArray::number(real, 'g', 17);
        } else {
            const QString text = value.toString();
            key += 't' + QByteArray::number(text.size()) + ':';
            key += QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * 2);
        }
        key += ';';
    }
    return key;
}

void addRow(const PreparedQuery &row, const SummaryColumns &columns, SummaryRows &rows)
{
    if (!rows.exact || row.value(columns.holds).toLongLong() == 0)
        return;
    QVariantList keys;
    for (const int column : columns.keys) {
        QVariant value = row.value(column);
        if (value.isNull())
            return; // the summary leaves out rows without a value of its keys
        keys << std::move(value);
    }
    const QByteArray key = groupKey(keys);
    qsizetype at = rows.byKey.value(key, -1);
    if (at < 0) {
        at = rows.rows.size();
        rows.byKey.insert(key, at);
        rows.rows.append({keys, 0, QList<qint64>(columns.measures.size(), 0)});
    }
    RowSums &sums = rows.rows[at];
    ++sums.n;
    for (qsizetype m = 0; m < columns.measures.size(); ++m) {
        const QVariant value = row.value(columns.measures[m]);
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
    {
        PreparedQuery read = PreparedQuery::run(reading.select, {afterRowid});
        while (read.next())
            for (qsizetype s = 0; s < reading.summaries.size(); ++s)
                addRow(read, reading.summaries[s], rows[s]);
    }
    for (qsizetype s = 0; s < reading.summaries.size(); ++s)
        write(reading.summaries[s], rows[s], afterRowid);
}

} // namespace lb
