#include "store/shift_detail_rows.h"

#include "store/bound_query.h"
#include "store/exact_sql.h"
#include "store/store.h"

namespace lb {
namespace {

// The one row of an aggregate.
QSqlQuery aggregate(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = runOn(db, sql, values);
    Store::next(query);
    return query;
}

// The sums of the lines of one sign, from the shift's first sale on; nullopt when the
// operator has no such line.
std::optional<GoodsTotals> goodsTotals(const QSqlQuery &q, int firstColumn)
{
    const qint64 lines = q.value(firstColumn).toLongLong();
    if (lines == 0)
        return std::nullopt;
    return GoodsTotals{fromMillionths(q.value(firstColumn + 1)), fromMillionths(q.value(firstColumn + 2)), lines};
}

} // namespace

std::optional<ShiftTotals> shiftTotalsFromDetailRows(const QSqlDatabase &db, const QString &operatorName)
{
    ShiftTotals t;
    t.operatorName = operatorName;

    const QVariant lastHandover =
        aggregate(db, QStringLiteral("SELECT max(jbdate) FROM jbbb WHERE czy = ?"), {operatorName}).value(0);
    {
        const QSqlQuery shift =
            lastHandover.isNull()
                ? aggregate(db, QStringLiteral("SELECT count(*), min(xsrq) FROM posxsd WHERE czy = ?"), {operatorName})
                : aggregate(db, QStringLiteral("SELECT count(*), min(xsrq) FROM posxsd WHERE czy = ? AND xsrq >= ?"),
                            {operatorName, lastHandover});
        t.saleCount = shift.value(0).toLongLong();
        if (t.saleCount == 0)
            return std::nullopt;
        t.shiftStart = shift.value(1).toString();
    }

    // Everything below counts from the shift's first sale, not from the last handover,
    // and is summed in SQL on the indexes made for it (a shift may span a year of lines).
    {
        const QSqlQuery sales = aggregate(db,
                                          QStringLiteral("SELECT %1, %2, %3, %4 FROM posxsd WHERE czy = ? AND xsrq >= ?")
                                              .arg(exactSum(QStringLiteral("sfje")), exactSum(QStringLiteral("xj")),
                                                   exactSum(QStringLiteral("xyk")), exactSum(QStringLiteral("czk"))),
                                          {operatorName, t.shiftStart});
        t.received = fromMillionths(sales.value(0));
        t.cash = fromMillionths(sales.value(1));
        t.card = fromMillionths(sales.value(2));
        t.storedValue = fromMillionths(sales.value(3));
    }
    {
        // A quantity that is not a number counts as 0, among the goods sold.
        const QString sold = QStringLiteral("CASE WHEN sl >= 0 THEN %1 END");
        const QString returned = QStringLiteral("CASE WHEN sl < 0 THEN %1 END");
        const QSqlQuery goods =
            aggregate(db,
                      QStringLiteral("SELECT count(%1), %2, %3, count(%4), %5, %6 FROM lsxssp"
                                     " WHERE czy = ? AND xsrq >= ? AND sl IS NOT NULL")
                          .arg(sold.arg(1), exactSum(sold.arg(QStringLiteral("sl"))),
                               exactSum(sold.arg(QStringLiteral("zhje"))), returned.arg(1),
                               exactSum(returned.arg(QStringLiteral("sl"))), exactSum(returned.arg(QStringLiteral("zhje")))),
                      {operatorName, t.shiftStart});
        t.sold = goodsTotals(goods, 0);
        t.returned = goodsTotals(goods, 3);
    }
    {
        const QSqlQuery topUps = aggregate(db,
                                           QStringLiteral("SELECT count(*), %1, %2, %3 FROM czxf WHERE czy = ? AND crq >= ?")
                                               .arg(exactSum(QStringLiteral("je")), exactSum(QStringLiteral("ss")),
                                                    exactSum(QStringLiteral("zs"))),
                                           {operatorName, t.shiftStart});
        const qint64 count = topUps.value(0).toLongLong();
        if (count > 0)
            t.topUps = TopUpTotals{fromMillionths(topUps.value(1)), fromMillionths(topUps.value(2)),
                                   fromMillionths(topUps.value(3)), count};
    }
    return t;
}

} // namespace lb
