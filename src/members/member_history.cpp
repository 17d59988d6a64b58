/*
 * Serves two record tables through one set of functions: the kind picks the table, the search
 * columns and the grid layout. historyLayout() gives the captions and columns, and the two
 * loadHistory() overloads fill the list with either every record or those of a span of days and a
 * search text. Table names and conditions are fixed texts, while dates and search text are bound
 * as parameters.
 */
#include "members/member_history.h"

#include "core/texts.h"

namespace lb {
namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString table(HistoryKind kind)
{
    return kind == HistoryKind::PointsChanges ? QStringLiteral("jfdf") : QStringLiteral("czxf");
}

// The two columns a search text is matched against.
QString searchCondition(HistoryKind kind)
{
    // Both forms hold two placeholders, so loadHistory() can bind the search text twice whichever
    // kind it gets. The match is exact: part of a name finds nothing.
    return kind == HistoryKind::PointsChanges ? QStringLiteral("(hyid = ? OR hymc = ?)")
                                              : QStringLiteral("(hy = ? OR hydh = ?)");
}

} // namespace

const HistoryLayout &historyLayout(HistoryKind kind)
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The field names are looked up in the result of a SELECT *, so they must match the
    // table's columns.
    static const HistoryLayout points{QStringLiteral("积分兑换记录"),
                                      QStringLiteral("卡号、姓名"),
                                      QStringLiteral("积分兑换"),
                                      {
                                          {QStringLiteral("hyid"), QStringLiteral("会员卡号"), 110},
                                          {QStringLiteral("hymc"), QStringLiteral("姓名"), 90, kLeft, Footer::Count},
                                          {QStringLiteral("jf"), QStringLiteral("增减积分"), 80, kRight, Footer::Sum},
                                          {QStringLiteral("ye"), QStringLiteral("积分余额"), 80, kRight, Footer::Sum},
                                          {QStringLiteral("rq"), QStringLiteral("日期"), 90, Qt::AlignCenter},
                                      }};
    static const HistoryLayout topUps{QStringLiteral("充值记录"),
                                      QStringLiteral("卡号、电话"),
                                      QStringLiteral("充值记录"),
                                      {
                                          {QStringLiteral("hyid"), QStringLiteral("会员卡号"), 110},
                                          {QStringLiteral("hymc"), QStringLiteral("姓名"), 80, kLeft, Footer::Count},
                                          {QStringLiteral("hydh"), QStringLiteral("电话"), 100},
                                          {QStringLiteral("je"), QStringLiteral("充值"), 70, kRight, Footer::Sum},
                                          {QStringLiteral("ss"), QStringLiteral("实收"), 70, kRight, Footer::Sum},
                                          {QStringLiteral("zs"), QStringLiteral("赠送"), 60, kRight},
                                          {QStringLiteral("ye"), QStringLiteral("余额"), 70, kRight},
                                          {QStringLiteral("czy"), QStringLiteral("操作员"), 70},
                                          {QStringLiteral("crq"), QStringLiteral("日期"), 140, Qt::AlignCenter},
                                      }};
    return kind == HistoryKind::PointsChanges ? points : topUps;
}

void loadHistory(QueryModel &list, HistoryKind kind)
{
    list.load(QStringLiteral("SELECT * FROM ") + table(kind));
}

void loadHistory(QueryModel &list, HistoryKind kind, const QDate &from, const QDate &to, const QString &text)
{
    // Whole days: from the first day's start up to the start of the day after the last.
    const QString sql = QStringLiteral("SELECT * FROM ") + table(kind) + QStringLiteral(" WHERE rq >= ? AND rq < ?");
    const QString first = dayText(from);
    // A span from 2024-01-01 to 2024-01-31 becomes rq >= 2024-01-01 and rq < 2024-02-01, so a
    // value with a time on the 31st still counts.
    const QString afterLast = dayText(to.addDays(1));
    const QString t = text.trimmed();
    // Without a text the condition is left out; comparing with an empty text would keep only
    // records where one of the two columns is empty.
    if (t.isEmpty())
        list.load(sql, {first, afterLast});
    else
        list.load(sql + QStringLiteral(" AND ") + searchCondition(kind), {first, afterLast, t, t});
}

} // namespace lb
