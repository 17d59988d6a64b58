#include "store/shift_line_figures.h"

#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/store.h"

#include <algorithm>

namespace lb {
namespace {

// One column of the record and what a line (as l) adds to it: a count, or a sum in whole
// millionths, a value that is not set adding nothing. Each counts the sold lines
// (quantity not below 0) or the returned ones, by their count, quantity or amount.
struct LineFigure {
    QString column;
    QString added;
    enum Side { Sold, Returned } side;
    enum Part { Count, Quantity, Amount } part;
};

QString millionthsOrZero(const char *value)
{
    return QStringLiteral("COALESCE(%1, 0)").arg(exactMillionths(QLatin1String(value)));
}

const QList<LineFigure> &lineFigures()
{
    using F = LineFigure;
    static const QList<LineFigure> figures{
        {QStringLiteral("sold_lines"), QStringLiteral("(l.sl >= 0)"), F::Sold, F::Count},
        {QStringLiteral("sold_quantity"), millionthsOrZero("CASE WHEN l.sl >= 0 THEN l.sl END"), F::Sold, F::Quantity},
        {QStringLiteral("sold_amount"), millionthsOrZero("CASE WHEN l.sl >= 0 THEN l.zhje END"), F::Sold, F::Amount},
        {QStringLiteral("returned_lines"), QStringLiteral("(l.sl < 0)"), F::Returned, F::Count},
        {QStringLiteral("returned_quantity"), millionthsOrZero("CASE WHEN l.sl < 0 THEN l.sl END"), F::Returned,
         F::Quantity},
        {QStringLiteral("returned_amount"), millionthsOrZero("CASE WHEN l.sl < 0 THEN l.zhje END"), F::Returned, F::Amount},
    };
    return figures;
}

// What the line adds to the figure, from its side and its quantity or amount (the
// quantity of a sold line is exactly what sold_quantity's expression gives, and so on);
// nullopt when that is not a whole number.
std::optional<qint64> added(const LineToCount &line, const LineFigure &figure)
{
    const std::optional<qint64> side = figure.side == LineFigure::Sold ? line.sold : line.returned;
    if (!side || figure.part == LineFigure::Count || *side == 0)
        return side;
    return figure.part == LineFigure::Quantity ? line.quantity : line.amount;
}

// A line as read: rowid, operator, whether it counts, sold, returned, quantity and amount
// in millionths at `columns`; a NULL quantity or amount adds nothing.
LineToCount lineToCount(const PreparedQuery &row, const QList<int> &columns)
{
    const auto whole = [&](int column) {
        const PreparedQuery::Stored value = row.storedAt(columns[column]);
        if (value.kind == PreparedQuery::Kind::Null)
            return std::optional<qint64>(0);
        return value.kind == PreparedQuery::Kind::Integer ? std::optional<qint64>(value.integer) : std::nullopt;
    };
    return {row.storedAt(columns[0]).integer,
            row.value(columns[1]),
            row.storedAt(columns[2]).integer != 0,
            whole(3),
            whole(4),
            whole(5),
            whole(6)};
}

// Every partial sum, and every figure of the record, stays below this: no addition on
// the way can leave 64 bits, so one sum added at once equals the lines added one by one.
constexpr qint64 kAtOnceBound = (qint64(1) << 62) - 1;

// The lines' figures summed, when each is whole and no partial sum reaches the bound.
std::optional<QVariantList> sumsWithinBound(const QList<const LineToCount *> &lines)
{
    QList<qint64> sums(lineFigures().size(), 0);
    for (const LineToCount *line : lines) {
        for (qsizetype f = 0; f < sums.size(); ++f) {
            const std::optional<qint64> figure = added(*line, lineFigures()[f]);
            if (!figure || __builtin_add_overflow(sums[f], *figure, &sums[f]) || sums[f] > kAtOnceBound
                || sums[f] < -kAtOnceBound)
                return std::nullopt;
        }
    }
    QVariantList values;
    for (const qint64 sum : sums)
        values << sum;
    return values;
}

// One operator's lines of a sale in one statement; false when they must go line by line.
bool countAtOnce(const QString &operatorName, const QVariant &saleTime, const QList<const LineToCount *> &lines)
{
    static const QString sql = [] {
        QStringList sets, bounded;
        for (const LineFigure &f : lineFigures()) {
            sets << QStringLiteral("%1 = %1 + ?").arg(f.column);
            bounded << QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3")
                           .arg(f.column)
                           .arg(-kAtOnceBound)
                           .arg(kAtOnceBound);
        }
        return QStringLiteral("UPDATE shift_record SET %1 WHERE czy = ? AND ? >= shift_start AND %2 RETURNING 1")
            .arg(sets.join(QStringLiteral(", ")), bounded.join(QStringLiteral(" AND ")));
    }();
    std::optional<QVariantList> values = sumsWithinBound(lines);
    if (!values)
        return false;
    *values << operatorName << saleTime;
    if (PreparedQuery::run(sql, *values).next())
        return true;
    // Not counted: the shift had not begun by the sale (line by line counts nothing
    // either), or a figure of the record is beyond the bound.
    return !Store::scalar(QStringLiteral("SELECT 1 FROM shift_record WHERE czy = ? AND ? >= shift_start"),
                          {operatorName, saleTime})
                .isValid();
}

} // namespace

void countLineInShift(const QVariant &lineRow)
{
    static const QString sql = [] {
        QStringList sets;
        for (const LineFigure &f : lineFigures())
            sets << QStringLiteral("%1 = %1 + %2").arg(f.column, f.added);
        return QStringLiteral("UPDATE shift_record SET %1 FROM lsxssp AS l WHERE l.rowid = ? AND l.sl IS NOT NULL"
                              " AND shift_record.czy = l.czy AND l.xsrq >= shift_record.shift_start")
            .arg(sets.join(QStringLiteral(", ")));
    }();
    PreparedQuery::run(sql, {lineRow});
}

QList<LineToCount> saleLinesToCount(const QString &saleNumber, const QVariant &saleTime)
{
    static const QString sql =
        QStringLiteral("SELECT l.rowid, l.czy, l.sl IS NOT NULL, l.sl >= 0, l.sl < 0, %1, %2 FROM lsxssp AS l"
                       " WHERE l.xsid = ? AND l.xsrq = ?")
            .arg(millionthsOrZero("l.sl"), millionthsOrZero("l.zhje"));
    QList<LineToCount> lines;
    PreparedQuery read = PreparedQuery::run(sql, {saleNumber, saleTime});
    while (read.next())
        lines << lineToCount(read, {0, 1, 2, 3, 4, 5, 6});
    return lines;
}

NewSaleLines::NewSaleLines(qint64 linesBefore) : linesBefore_(linesBefore)
{
    // The summaries read the same millionths without the COALESCE: a NULL quantity or
    // amount is taken as 0 here, as millionthsOrZero gives it.
    reading_.source = QStringLiteral("lsxssp");
    reading_.expressions = {QStringLiteral("rowid"),
                            QStringLiteral("czy"),
                            QStringLiteral("sl IS NOT NULL"),
                            QStringLiteral("sl >= 0"),
                            QStringLiteral("sl < 0"),
                            exactMillionths(QStringLiteral("sl")),
                            exactMillionths(QStringLiteral("zhje")),
                            QStringLiteral("xsid"),
                            QStringLiteral("xsrq")};
    reading_.take = [this](const PreparedQuery &row, const QList<int> &columns) {
        const auto text = [&](int column) {
            const PreparedQuery::Stored value = row.storedAt(columns[column]);
            return value.kind == PreparedQuery::Kind::Text ? std::optional<QByteArray>(value.bytes.toByteArray())
                                                           : std::nullopt;
        };
        lines_.append({text(7), text(8), lineToCount(row, columns.mid(0, 7))});
    };
}

QList<LineToCount> NewSaleLines::saleLines(const QString &saleNumber, const QVariant &saleTime) const
{
    if (Store::scalar(QStringLiteral("SELECT 1 FROM lsxssp WHERE xsid = ? AND xsrq = ? AND rowid <= ? LIMIT 1"),
                      {saleNumber, saleTime, linesBefore_})
            .isValid())
        return saleLinesToCount(saleNumber, saleTime);
    if (saleTime.isNull())
        return {};
    const QByteArray number = saleNumber.toUtf8();
    const QByteArray time = saleTime.toString().toUtf8();
    QList<LineToCount> lines;
    for (const NewLine &line : lines_)
        if (line.number == number && line.time == time)
            lines << line.line;
    return lines;
}

void countSaleLines(const QList<LineToCount> &lines, const QVariant &saleTime, const QSet<QString> &skipped)
{
    // Each operator's lines, in the order of the operators' first lines (a sale's lines
    // are normally all the seller's).
    QList<std::pair<QString, QList<const LineToCount *>>> byOperator;
    for (const LineToCount &line : lines) {
        if (line.operatorName.isNull() || !line.countable)
            continue;
        const QString name = line.operatorName.toString();
        if (skipped.contains(name))
            continue;
        auto group = std::find_if(byOperator.begin(), byOperator.end(), [&](const auto &g) { return g.first == name; });
        if (group == byOperator.end())
            group = byOperator.insert(byOperator.end(), {name, {}});
        group->second << &line;
    }
    for (const auto &[who, itsLines] : byOperator)
        if (!countAtOnce(who, saleTime, itsLines))
            for (const LineToCount *line : itsLines)
                countLineInShift(line->row);
}

} // namespace lb
