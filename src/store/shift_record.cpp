#include "store/shift_record.h"

#include "core/action_error.h"
#include "store/bound_query.h"
#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "store/shift_detail_rows.h"
#include "store/shift_line_figures.h"
#include "store/store.h"

#include <QSet>

namespace lb {
namespace {

// The sums, in whole millionths; their columns have no declared kind, so that a sum
// gone beyond 64 bits stays the real number that fromMillionths refuses.
const QStringList kSumColumns = {QStringLiteral("received"),
                                 QStringLiteral("cash"),
                                 QStringLiteral("card"),
                                 QStringLiteral("stored_value"),
                                 QStringLiteral("sold_quantity"),
                                 QStringLiteral("sold_amount"),
                                 QStringLiteral("returned_quantity"),
                                 QStringLiteral("returned_amount"),
                                 QStringLiteral("top_up_credited"),
                                 QStringLiteral("top_up_received"),
                                 QStringLiteral("top_up_bonus")};

const QString kFigures =
    QStringLiteral("sale_count, received, cash, card, stored_value, sold_lines, sold_quantity, sold_amount, returned_lines,"
                   " returned_quantity, returned_amount, top_ups, top_up_credited, top_up_received, top_up_bonus");

// "column = column + value in millionths", a value that is NULL adding nothing.
QString added(const char *column, const char *value)
{
    return QStringLiteral("%1 = %1 + COALESCE(%2, 0)").arg(QLatin1String(column), exactMillionths(QLatin1String(value)));
}

void writeRow(const QSqlDatabase &db, const QString &operatorName, const QVariant &lastHandover,
              const std::optional<ShiftTotals> &totals, bool beyondRange)
{
    const ShiftTotals t = totals.value_or(ShiftTotals());
    const GoodsTotals sold = t.sold.value_or(GoodsTotals());
    const GoodsTotals returned = t.returned.value_or(GoodsTotals());
    const TopUpTotals topUps = t.topUps.value_or(TopUpTotals());
    runOn(db,
          QStringLiteral("INSERT OR REPLACE INTO shift_record (czy, last_handover, shift_start, %1,"
                         " beyond_range) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
              .arg(kFigures),
          {operatorName, lastHandover, totals ? QVariant(t.shiftStart) : QVariant(), t.saleCount, toMillionths(t.received),
           toMillionths(t.cash), toMillionths(t.card), toMillionths(t.storedValue), sold.lines, toMillionths(sold.quantity),
           toMillionths(sold.amount), returned.lines, toMillionths(returned.quantity), toMillionths(returned.amount),
           topUps.count, toMillionths(topUps.credited), toMillionths(topUps.received), toMillionths(topUps.bonus),
           beyondRange ? 1 : 0});
}

// The operator's row built afresh on `db` from the detail rows and jbbb.
void rebuildOn(const QSqlDatabase &db, const QString &operatorName)
{
    std::optional<ShiftTotals> totals;
    bool beyondRange = false;
    try {
        totals = shiftTotalsFromDetailRows(db, operatorName);
    } catch (const ActionError &e) {
        // Refused at the handover, as the sums of the detail rows are; never at a sale.
        if (!e.text().startsWith(sumOutOfRangeText()))
            throw;
        beyondRange = true;
    }
    const QVariant lastHandover = [&] {
        QSqlQuery query = runOn(db, QStringLiteral("SELECT max(jbdate) FROM jbbb WHERE czy = ?"), {operatorName});
        return Store::next(query) ? query.value(0) : QVariant();
    }();
    writeRow(db, operatorName, lastHandover, totals, beyondRange);
}

QList<QVariant> firstColumn(QSqlQuery query)
{
    QList<QVariant> values;
    while (Store::next(query))
        values << query.value(0);
    return values;
}

// The operators whose row buildMissingShiftRecords builds: every seller of a store with
// sales but no record, and those whose row holds a sum beyond range.
QList<QVariant> operatorsToBuild(const QSqlDatabase &db)
{
    QList<QVariant> operators;
    QSqlQuery unrecorded =
        runOn(db, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM shift_record) AND EXISTS (SELECT 1 FROM posxsd)"));
    if (Store::next(unrecorded) && unrecorded.value(0).toBool())
        operators = firstColumn(runOn(db, QStringLiteral("SELECT DISTINCT czy FROM posxsd WHERE czy IS NOT NULL")));
    QStringList real;
    for (const QString &column : kSumColumns)
        real << QStringLiteral("typeof(%1) = 'real'").arg(column);
    operators += firstColumn(runOn(db, QStringLiteral("SELECT czy FROM shift_record WHERE beyond_range OR %1")
                                           .arg(real.join(QStringLiteral(" OR ")))));
    return operators;
}

// The build's one transaction on its connection: rolled back unless committed.
class BuildTransaction {
public:
    explicit BuildTransaction(const QSqlDatabase &db) : db_(db) { runOn(db_, QStringLiteral("BEGIN IMMEDIATE")); }
    ~BuildTransaction()
    {
        if (open_)
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    void commit()
    {
        runOn(db_, QStringLiteral("COMMIT"));
        open_ = false;
    }

private:
    QSqlDatabase db_;
    bool open_ = true;
};

// Whether the operator's row had to be built now (from the detail rows, so that it
// already counts whatever was just written).
bool builtNow(const QString &operatorName)
{
    if (Store::scalar(QStringLiteral("SELECT 1 FROM shift_record WHERE czy = ?"), {operatorName}).isValid())
        return false;
    rebuildShiftRecord(operatorName);
    return true;
}

void countTopUp(const QVariant &row)
{
    static const QString sql =
        QStringLiteral("UPDATE shift_record SET top_ups = top_ups + 1, %1, %2, %3 FROM czxf AS c"
                       " WHERE c.rowid = ? AND shift_record.czy = c.czy"
                       " AND c.crq >= shift_record.shift_start")
            .arg(added("top_up_credited", "c.je"), added("top_up_received", "c.ss"), added("top_up_bonus", "c.zs"));
    PreparedQuery::run(sql, {row});
}

QList<QVariant> firstColumn(PreparedQuery query)
{
    QList<QVariant> values;
    for (const QList<QVariant> &row : query.remainingRows())
        values << row.value(0);
    return values;
}

// The shift now starts at from (earlier than before, or at all): the operator's lines
// and top-ups from there up to the former start are counted now.
void widenShift(const QString &operatorName, const QString &from, const QVariant &formerStart)
{
    PreparedQuery::run(QStringLiteral("UPDATE shift_record SET shift_start = ? WHERE czy = ?"), {from, operatorName});
    const bool open = formerStart.isNull();
    const auto rows = [&](const char *table, const char *time) {
        const QString sql =
            QStringLiteral("SELECT rowid FROM %1 WHERE czy = ? AND %2 >= ?").arg(QLatin1String(table), QLatin1String(time));
        return firstColumn(open ? PreparedQuery::run(sql, {operatorName, from})
                                : PreparedQuery::run(sql + QStringLiteral(" AND %1 < ?").arg(QLatin1String(time)),
                                                     {operatorName, from, formerStart}));
    };
    for (const QVariant &row : rows("lsxssp", "xsrq"))
        countLineInShift(row);
    for (const QVariant &row : rows("czxf", "crq"))
        countTopUp(row);
}

// A sale counts when it is not older than the last handover; the first sale of a
// shift (or one older than its first, the clock having been set back) moves the start.
void countSaleRow(const QVariant &row)
{
    const QList<QVariant> sale =
        PreparedQuery::run(QStringLiteral("SELECT s.czy, s.xsrq, r.last_handover, r.shift_start FROM posxsd AS s"
                                          " JOIN shift_record AS r ON r.czy = s.czy WHERE s.rowid = ?"),
                           {row})
            .remainingRows()
            .value(0);
    if (sale.isEmpty() || sale.at(1).isNull())
        return;
    const QString operatorName = sale.at(0).toString();
    const QString time = sale.at(1).toString();
    const QVariant lastHandover = sale.at(2);
    const QVariant start = sale.at(3);
    if (!lastHandover.isNull() && time < lastHandover.toString())
        return;
    if (start.isNull() || time < start.toString())
        widenShift(operatorName, time, start);
    static const QString sql =
        QStringLiteral("UPDATE shift_record SET sale_count = sale_count + 1, %1, %2, %3, %4 FROM posxsd AS s"
                       " WHERE s.rowid = ? AND shift_record.czy = s.czy")
            .arg(added("received", "s.sfje"), added("cash", "s.xj"), added("card", "s.xyk"), added("stored_value", "s.czk"));
    PreparedQuery::run(sql, {row});
}

Decimal sum(const PreparedQuery &row, int column)
{
    return fromMillionths(row.value(column));
}

std::optional<GoodsTotals> goods(const PreparedQuery &row, int linesColumn)
{
    const qint64 lines = row.value(linesColumn).toLongLong();
    if (lines == 0)
        return std::nullopt;
    return GoodsTotals{sum(row, linesColumn + 1), sum(row, linesColumn + 2), lines};
}

} // namespace

std::optional<ShiftTotals> recordedShift(const QString &operatorName)
{
    builtNow(operatorName);
    PreparedQuery row =
        PreparedQuery::run(QStringLiteral("SELECT beyond_range, shift_start, %1 FROM shift_record WHERE czy = ?")
                               .arg(kFigures),
                           {operatorName});
    row.next();
    if (row.value(0).toLongLong() != 0)
        throw ActionError(sumOutOfRangeText());
    ShiftTotals t;
    t.saleCount = row.value(2).toLongLong();
    if (t.saleCount == 0)
        return std::nullopt;
    t.operatorName = operatorName;
    t.shiftStart = row.value(1).toString();
    t.received = sum(row, 3);
    t.cash = sum(row, 4);
    t.card = sum(row, 5);
    t.storedValue = sum(row, 6);
    t.sold = goods(row, 7);
    t.returned = goods(row, 10);
    if (const qint64 topUps = row.value(13).toLongLong(); topUps > 0)
        t.topUps = TopUpTotals{sum(row, 14), sum(row, 15), sum(row, 16), topUps};
    return t;
}

void countSaleInShift(const QString &saleNumber, const NewSaleLines &newLines)
{
    const QList<QVariant> sale =
        PreparedQuery::run(QStringLiteral("SELECT rowid, czy, xsrq FROM posxsd WHERE id = ?"), {saleNumber})
            .remainingRows()
            .value(0);
    if (sale.isEmpty())
        return;
    const QVariant saleRow = sale.at(0);
    const QVariant seller = sale.at(1);
    const QList<LineToCount> lines = newLines.saleLines(saleNumber, sale.at(2));
    // An operator whose row is built now has this sale in it already; each operator is
    // looked up once (a sale's lines are normally all the seller's).
    QSet<QString> checked;
    QSet<QString> built;
    const auto build = [&](const QVariant &who) {
        if (who.isNull() || checked.contains(who.toString()))
            return;
        checked.insert(who.toString());
        if (builtNow(who.toString()))
            built.insert(who.toString());
    };
    build(seller);
    for (const LineToCount &line : lines)
        build(line.operatorName);
    countSaleLines(lines, sale.at(2), built);
    if (!seller.isNull() && !built.contains(seller.toString()))
        countSaleRow(saleRow);
}

void countTopUpInShift(const QVariant &topUpRow)
{
    const QVariant who = Store::scalar(QStringLiteral("SELECT czy FROM czxf WHERE rowid = ?"), {topUpRow});
    if (!who.isNull() && !builtNow(who.toString()))
        countTopUp(topUpRow);
}

void restartShiftRecord(const QString &operatorName, const QString &handoverTime)
{
    builtNow(operatorName);
    // The last handover is the latest jbdate, which a clock set back may not renew.
    const QString last =
        Store::scalar(QStringLiteral("SELECT last_handover FROM shift_record WHERE czy = ?"), {operatorName}).toString();
    const QString lastHandover = std::max(last, handoverTime);
    writeRow(Store::database(), operatorName, lastHandover, std::nullopt, false);
    const QList<QVariant> sales =
        firstColumn(PreparedQuery::run(QStringLiteral("SELECT rowid FROM posxsd WHERE czy = ? AND xsrq >= ?"),
                                       {operatorName, lastHandover}));
    for (const QVariant &row : sales)
        countSaleRow(row);
}

void rebuildShiftRecord(const QString &operatorName)
{
    Store::throwIfClosed();
    rebuildOn(Store::database(), operatorName);
}

void buildMissingShiftRecords(const QSqlDatabase &db)
{
    BuildTransaction transaction(db);
    for (const QVariant &operatorName : operatorsToBuild(db))
        rebuildOn(db, operatorName.toString());
    transaction.commit();
}

bool shiftRecordsToBuild(const QSqlDatabase &db)
{
    QSqlQuery table =
        runOn(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'shift_record'"));
    if (Store::next(table) && table.value(0).toInt() > 0)
        return !operatorsToBuild(db).isEmpty();
    // A store from before the record: every seller's row is to be built.
    QSqlQuery sales = runOn(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM posxsd)"));
    return Store::next(sales) && sales.value(0).toBool();
}

} // namespace lb
