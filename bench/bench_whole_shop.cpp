// The whole-shop reports against a throwaway local PostgreSQL holding a year of sales of
// three tills, made on the server with generate_series: the time to the first rows of
// each report and filter, the footers' exact sums, a month's journal scrolled to its end
// block by block, and the export's rate.
//   bench_whole_shop [lines]   (default: 10000000; 5 lines a sale)
#include "support/pg_server.h"

#include "export/spreadsheet_export.h"
#include "reports/report_columns.h"
#include "reports/shop_report_source.h"
#include "shop_server/server_tables.h"
#include "shop_server/window_server.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace lb;

namespace {

// The nanosecond reading keeps fractions of a millisecond. What arrives later through the event
// loop counts only if the work itself waits for it.
double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The report indexes go before the rows and come back after: building them once is
// far quicker than keeping them up to date row by row.
void fillYear(lbtest::PgServer &server, qint64 lines)
{
    // The names are taken from the schema text, so a report index added there in this form is
    // dropped too. A CREATE UNIQUE INDEX does not match and stays in place during the fill.
    const QRegularExpression reportIndex(QStringLiteral("CREATE INDEX IF NOT EXISTS (\\w+) ON (posxsd|lsxssp|jbbb) "));
    for (auto it = reportIndex.globalMatch(serverSchemaText()); it.hasNext();)
        server.shopExec(QStringLiteral("DROP INDEX %1").arg(it.next().captured(1)));
    // Whole sales only: a remainder below five lines is dropped. The default 10,000,000 lines give
    // 2,000,000 sales, and the year's 31,536,000 seconds divided by them round down to a gap of
    // 15.
    const qint64 sales = lines / 5;
    // A sale every so many seconds over the year; each till takes every third sale.
    const qint64 gap = std::max<qint64>(1, 365LL * 86400 / std::max<qint64>(1, sales));
    // Both inserts use this expression on their own s, so a line carries the same time as its
    // sale.
    const QString time = QStringLiteral("to_char(timestamp '2023-01-01 00:00:00' + s * interval '%1 seconds',"
                                        " 'YYYY-MM-DD HH24:MI:SS')")
                             .arg(gap);
    // QString::arg takes a percent sign followed by a digit for a place marker, so the SQL's
    // modulo signs need the space after them. Every tenth sale has a member, which gives M0, M10,
    // M20 and so on up to M4990.
    server.shopExec(
        QStringLiteral(
            "INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, zffs, djj, hy, hymc, till, origin,"
            " entry, line) SELECT 'XS' || s, %1, '收银员' || (s % 6), 10 + (s % 997) * 0.01, 10 + (s % 997) * 0.01,"
            " (s % 7) * 0.01, 10 + (s % 997) * 0.01, 0, 0, 6.5, 1, 0,"
            " CASE WHEN s % 10 = 0 THEN 'M' || (s % 5000) END, CASE WHEN s % 10 = 0 THEN '会员' || (s % 5000) END,"
            " 1 + s % 3, 'bench', s, 1 FROM generate_series(0, %2) AS s")
            .arg(time)
            .arg(sales - 1));
    // The two series joined give five lines a sale. For s = 3 and l = 2 the line is number 17 and
    // its product 17 * 7919 % 20000 = 14623; as 7919 shares no factor with 20000, any 20,000 lines
    // in a row touch every product once. Without the bigint cast the multiplication would overflow
    // after some 271,000 lines.
    server.shopExec(
        QStringLiteral(
            "INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq, till, origin, entry, line)"
            " SELECT 'XS' || s, 'P' || ((s * 5 + l)::bigint * 7919 % 20000), '商品', 1 + (s * 5 + l) % 14, 2.5, 1, 2.5,"
            " 1 + l % 3, 2.5 * (1 + l % 3), '收银员' || (s % 6), 1.2, %1, 1 + s % 3, 'bench', s, l + 1"
            " FROM generate_series(0, %2) AS s, generate_series(0, 4) AS l")
            .arg(time)
            .arg(sales - 1));
    // One shift a day for each till: 1,095 rows, whatever the number of lines.
    server.shopExec(QStringLiteral(
        "INSERT INTO jbbb (czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk, xsspsl, xsspje, thspsl, thspje, hycz, hyss,"
        " hyzs, till, origin, entry, line) SELECT '收银员' || (d % 6),"
        " to_char(timestamp '2023-01-01 08:00:00' + d * interval '1 day', 'YYYY-MM-DD HH24:MI:SS'),"
        " to_char(timestamp '2023-01-01 20:00:00' + d * interval '1 day', 'YYYY-MM-DD HH24:MI:SS'),"
        " 300, 4000.5, 3000.25, 1000.25, 900, 4000.5, 0, 0, 0, 0, 0, t, 'bench', d, 1"
        " FROM generate_series(0, 364) AS d, generate_series(1, 3) AS t"));
    // IF NOT EXISTS passes over the indexes that were kept, so only the dropped ones are built.
    server.shopExec(serverSchemaText());
    // The planner needs statistics of the rows just made. VACUUM cannot run inside a transaction,
    // so it stays a call of its own.
    server.shopExec(QStringLiteral("VACUUM ANALYZE"));
}

// The stored times have whole seconds, so 23:59:59 takes in the last day entirely. Both ranges
// must lie in the year that fillYear makes.
const TimeBounds kYear{QDateTime(QDate(2023, 1, 1), QTime(0, 0)), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))};
const TimeBounds kMonth{QDateTime(QDate(2023, 6, 1), QTime(0, 0)), QDateTime(QDate(2023, 6, 30), QTime(23, 59, 59))};

struct Report {
    const char *name;
    ShopReportQuery query;
    QList<GridColumn> columns;
};

QList<Report> reports()
{
    // The filter values must occur in the rows of fillYear: operators end in 0 to 5, members in
    // multiples of ten, products in 0 to 19999, and categories run from 1 to 14.
    const QString seller = QStringLiteral("收银员2");
    return {
        {"journal, a year", shopSalesJournalQuery(kYear, {}, {}), salesJournalColumns()},
        {"journal, a year, one operator", shopSalesJournalQuery(kYear, {}, seller), salesJournalColumns()},
        {"journal, a year, one member", shopSalesJournalQuery(kYear, QStringLiteral("M10"), {}), salesJournalColumns()},
        {"product sales, a year", shopProductSalesQuery(kYear, {}, {}, std::nullopt), productSalesColumns()},
        {"product sales, a year, one operator", shopProductSalesQuery(kYear, seller, {}, std::nullopt),
         productSalesColumns()},
        {"product sales, a year, one product", shopProductSalesQuery(kYear, {}, QStringLiteral("P4242"), std::nullopt),
         productSalesColumns()},
        {"product sales, a year, one category", shopProductSalesQuery(kYear, {}, {}, 7), productSalesColumns()},
        {"product sales, a year, operator and category", shopProductSalesQuery(kYear, seller, {}, 7), productSalesColumns()},
        {"shift reports, a year", shopShiftReportQuery(kYear), shiftReportColumns()},
    };
}

// Every figure of one report: the first rows, the footers, and the median of further blocks.
void timeReport(const Report &report)
{
    QueryModel model(wholeShopColumns(report.columns));
    const double first = millisecondsOf([&] { model.load(std::make_shared<ShopReportSource>(report.query)); });
    // Counted from the end of the load, so this is the further wait for the footers, not the time
    // since the report was opened.
    double footers = millisecondsOf([&] {
        while (!model.footersReady() && !model.isComplete())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    });
    // At most 20 further blocks, fewer when the report ends earlier. The median keeps one slow
    // block from swaying the figure; of 20 it is the eleventh fastest.
    QList<double> blocks;
    for (int i = 0; i < 20 && model.canFetchMore(); ++i)
        blocks << millisecondsOf([&] { model.fetchMore(); });
    std::sort(blocks.begin(), blocks.end());
    std::printf("%-46s first %4d rows %7.1f ms   footers %8.1f ms (%lld rows)   next block median %6.1f ms\n", report.name,
                model.recordCount() > 500 ? 500 : model.recordCount(), first, footers,
                static_cast<long long>(model.totalRecordCount()), blocks.isEmpty() ? 0.0 : blocks[blocks.size() / 2]);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt reads the platform when the QApplication is made, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10'000'000;

    lbtest::PgServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const ServerSettings settings = server.createShopDatabase(QStringLiteral("bench"));
    const double fill = millisecondsOf([&] { fillYear(server, lines); });
    std::printf("%lld lines of %lld sales over 3 tills made and indexed in %.0f s\n", static_cast<long long>(lines),
                static_cast<long long>(lines / 5), fill / 1000);
    setWindowServer(std::make_unique<WindowServer>(settings));
    windowServer()->reachable(); // the connection opened before the timings

    for (const Report &report : reports())
        timeReport(report);

    // A month's journal scrolled to its last block, as the grid fetches while it scrolls.
    {
        QueryModel model(wholeShopColumns(salesJournalColumns()));
        model.load(std::make_shared<ShopReportSource>(shopSalesJournalQuery(kMonth, {}, {})));
        int blocks = 1;
        const double scroll = millisecondsOf([&] {
            while (model.canFetchMore()) {
                model.fetchMore();
                ++blocks;
            }
        });
        std::printf("journal, a month: %d rows in %d blocks, scrolled to the end in %.0f ms (%.1f ms a block)\n",
                    model.recordCount(), blocks, scroll, scroll / blocks);
    }

    // The export reads the report again from the server in pages of its own.
    {
        QueryModel model(wholeShopColumns(productSalesColumns()));
        model.load(std::make_shared<ShopReportSource>(shopProductSalesQuery(kMonth, {}, {}, std::nullopt)));
        // The footers are finished first, so their sums do not share the server with the export
        // being timed.
        while (!model.footersReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QTemporaryDir folder;
        qint64 rows = 0;
        const double ms = millisecondsOf([&] {
            writeSpreadsheet({folder.filePath(QStringLiteral("month.xlsx")), SpreadsheetFormat::Xlsx}, model,
                             [&](qint64 written) {
                                 rows = written;
                                 return true;
                             });
        });
        rows = std::max<qint64>(rows, model.totalRecordCount());
        std::printf("export of a month's product sales (.xlsx): %lld rows in %.1f s, %.0f rows/s\n",
                    static_cast<long long>(rows), ms / 1000, double(rows) / (ms / 1000));
    }
    // The window server is let go while the PgServer and the QApplication still exist; both are
    // destroyed at the return.
    setWindowServer(nullptr);
    return 0;
}
