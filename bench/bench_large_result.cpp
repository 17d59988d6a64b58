// Prints how fast a list over a shop's year of sold lines shows: the first rows of a
// month's and of the year's lines, the footers (count and exact sums, computed in the
// background), a title-click sort (the query again with ORDER BY), and a further block
// read deep into the result (each block a LIMIT/OFFSET read of its own).
// Usage: bench_large_result [lines]   (default 10,000,000: a year at shop scale)
#include "store/store.h"
#include "support/title_click_timing.h"
#include "ui/background_sort.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace lb;

namespace {

const QString Lines = QStringLiteral("SELECT xsid, spid, spmc, dj, sl, zhje, xsrq FROM lsxssp"
                                     " WHERE xsrq >= ? AND xsrq < ? ORDER BY xsrq");

void measure(const char *what, const QString &from, const QString &to)
{
    const QList<GridColumn> columns{
        {QStringLiteral("xsid"), QStringLiteral("单号"), 80, Qt::AlignLeft, Footer::Count},
        {QStringLiteral("spid"), QStringLiteral("编号")},
        {QStringLiteral("spmc"), QStringLiteral("名称")},
        {QStringLiteral("dj"), QStringLiteral("单价")},
        {QStringLiteral("sl"), QStringLiteral("数量"), 80, Qt::AlignRight, Footer::Sum},
        {QStringLiteral("zhje"), QStringLiteral("金额"), 80, Qt::AlignRight, Footer::Sum},
        {QStringLiteral("xsrq"), QStringLiteral("时间")},
    };
    QueryModel model(columns);
    QElapsedTimer timer;
    timer.start();
    model.load(Lines, QVariantList{from, to});
    const qint64 firstRows = timer.elapsed();
    while (!model.footersReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 footers = timer.elapsed();
    // 金额: ORDER BY over the whole result, in the background
    const qint64 sorted = qint64(timeTitleClick(model, 6).shownMs);
    std::printf("%s: %lld lines; first %d rows %lld ms; footers (count %s, sum %s) %lld ms;"
                " sort by amount %lld ms\n",
                what, static_cast<long long>(model.totalRecordCount()), model.recordCount(),
                static_cast<long long>(firstRows), qPrintable(model.footerText(1)), qPrintable(model.footerText(6)),
                static_cast<long long>(footers), static_cast<long long>(sorted));
    // A block as the grid reads it after scrolling that far down the query's own order.
    for (const int percent : {10, 50, 90}) {
        const qsizetype offset = model.totalRecordCount() * percent / 100;
        timer.restart();
        const Expected<ResultBlock, QString> block =
            readResultBlock(Store::database(), Lines, QVariantList{from, to}, offset, QueryModel::BlockSize);
        std::printf("  block of %d at %d%% (row %lld): %lld ms%s\n", QueryModel::BlockSize, percent,
                    static_cast<long long>(offset), static_cast<long long>(timer.elapsed()),
                    block ? "" : qPrintable(QStringLiteral(" failed: ") + block.refusal()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10000000;
    QTemporaryDir dir;
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    if (!Store::open(dir.filePath(QStringLiteral("data/mpdata.db"))).isEmpty())
        return 1;
    QElapsedTimer timer;
    timer.start();
    // A year of lines in time order, about ten to a sale.
    const qint64 perDay = lines / 365 + 1;
    Store::run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                              " INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, sl, zje, dzl, zhje, xsrq, czy)"
                              " SELECT printf('XS%010d', i / 10), printf('69%011d', i % 1000000), '商品' || (i % 1000000),"
                              " i % 14 + 1, (i % 997) / 10.0 + 0.5, i % 7 + 1, ((i % 997) / 10.0 + 0.5) * (i % 7 + 1), 1,"
                              " ((i % 997) / 10.0 + 0.5) * (i % 7 + 1),"
                              " strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (i / ?) || ' days',"
                              " '+' || ((i % ?) * 86400 / ?) || ' seconds'), 'bench'"
                              " FROM n"),
               {lines, perDay, perDay, perDay});
    std::printf("generated %lld lines in %lld ms\n", static_cast<long long>(lines), static_cast<long long>(timer.elapsed()));
    measure("a month", QStringLiteral("2025-06-01"), QStringLiteral("2025-07-01"));
    measure("the year", QStringLiteral("2025-01-01"), QStringLiteral("2026-01-01"));
    Store::close();
    return 0;
}
