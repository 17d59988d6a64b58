// Prints how the reports window answers at shop scale: 1,000,000 products, and a year
// of 1,000,000 sales with 10,000,000 sold lines (generated here on first use and kept
// in $LBPOS_BENCH_CACHE or ~/.cache/lbpos-bench; each run works on a copy). Figures:
// opening the window with every product listed; each report over a month and over the
// year, with each filter (first rows, then the footers computed in the background);
// scrolling and a title-click sort (in the background: the time to the sorted rows and
// the longest the window stood still; before it ran on the UI thread: 6.5-14 s over the
// year's lines, the window frozen throughout); a held product edit saved; the scale
// download to a SQLite stand-in; and the memory the whole program holds throughout. The
// generated store is an older one (no daily summaries, no report indexes): its first
// opening is the upgrade. The footers of a year are timed from the detail rows
// ("before") and from the daily summaries ("after") in the same run.
// Usage: bench_reports [products] [sales]   (default 1000000 1000000; ten lines a sale)
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "core/session.h"
#include "core/texts.h"
#include "products/plu_download.h"
#include "products/product_list_model.h"
#include "products/product_maintenance_tab.h"
#include "reports/report_queries.h"
#include "reports/report_tab.h"
#include "reports/reports_window.h"
#include "store/shift_record.h"
#include "store/store.h"
#include "store/summaries.h"
#include "support/title_click_timing.h"
#include "ui/query_model.h"
#include "ui/result_aggregates.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace lb;

namespace {

// Questions are answered Yes; a message would wait for a click that never comes.
class BenchDialogs : public Dialogs {
public:
    void message(const QString &text, const QString &) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(2);
    }
    bool confirm(const QString &, const QString &) override { return true; }
    bool input(const QString &, const QString &, QString &, bool) override { return false; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &, QString *) override { return {}; }
};

const QDateTime kNow(QDate(2025, 12, 31), QTime(21, 0));
const char *const kOperators[] = {"张敏", "李静", "王强", "刘洋", "陈军"};
// The report indexes are made again when the store opens (as for an older store).
const char *const kReportIndexes[] = {"posxsd_xsrq",      "posxsd_czy_xsrq", "posxsd_hy_xsrq", "posxsd_hymc_xsrq",
                                      "lsxssp_xsrq",      "lsxssp_czy_xsrq", "lsxssp_xsid",    "lsxssp_spid_xsrq",
                                      "lsxssp_lbid_xsrq", "jbbb_czy_jbdate", "jbbb_jbdate"};

// Drops the daily summaries, as in a store of a program from before them.
void dropSummaries()
{
    for (const Summary &summary : summaries())
        Store::run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(summary.table));
    Store::run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(summariesMarkerTable()));
}

// Product k: the scale codes "1" to "999", then 13-digit barcodes. A sale's lines pick
// products scattered over the whole range; sales are spread evenly over 2025.
void generate(qint64 products, qint64 sales)
{
    for (const char *index : kReportIndexes)
        Store::run(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
    const qint64 secondsPerSale = 365LL * 86400 / sales;
    Transaction transaction;
    Store::run(QStringLiteral(
                   "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < ? - 1)"
                   " INSERT INTO spxx (id, spmc, lbid, dw, ggxh, sccs, sj, cbj, scjj, kc, jf, zk)"
                   " SELECT CASE WHEN k < 999 THEN CAST(k + 1 AS TEXT) ELSE printf('69%011d', k) END,"
                   " '商品' || k, k % 14 + 1, '个', '标准', '本地', (k % 997) / 10.0 + 0.5, (k % 997) / 20.0 + 0.2,"
                   " (k % 997) / 20.0 + 0.2, 100, 1, 1 FROM n"),
               {products});
    Store::run(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                   " INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, zffs, djj, hy, hymc)"
                   " SELECT printf('XS%010d', i), strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (i * ?) || ' seconds'),"
                   " CASE i % 5 WHEN 0 THEN '张敏' WHEN 1 THEN '李静' WHEN 2 THEN '王强' WHEN 3 THEN '刘洋' ELSE '陈军' END,"
                   " (i % 9973) / 10.0 + 1, (i % 9973) / 10.0 + 1, 0, (i % 9973) / 10.0 + 1, 0, 0, (i % 9973) / 20.0,"
                   " 2, 0, CASE WHEN i % 10 = 0 THEN printf('88%08d', i / 10 % 10000) ELSE '' END,"
                   " CASE WHEN i % 10 = 0 THEN '会员' || (i / 10 % 10000) ELSE '' END FROM n"),
               {sales, secondsPerSale});
    Store::run(
        QStringLiteral(
            "WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < ? * 10 - 1),"
            " p(j, k) AS (SELECT j, (j * 7919) % ? FROM n)"
            " INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq)"
            " SELECT printf('XS%010d', j / 10),"
            " CASE WHEN k < 999 THEN CAST(k + 1 AS TEXT) ELSE printf('69%011d', k) END, '商品' || k, k % 14 + 1,"
            " (k % 997) / 10.0 + 0.5, 1, (k % 997) / 10.0 + 0.5, j % 3 + 1, ((k % 997) / 10.0 + 0.5) * (j % 3 + 1),"
            " CASE j / 10 % 5 WHEN 0 THEN '张敏' WHEN 1 THEN '李静' WHEN 2 THEN '王强' WHEN 3 THEN '刘洋' ELSE '陈军' END,"
            " (k % 997) / 20.0 + 0.2,"
            " strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (j / 10 * ?) || ' seconds') FROM p"),
        {sales, products, secondsPerSale});
    dropSummaries();
    // Two shifts a day, handed over at 14:00 and 22:00.
    Store::run(QStringLiteral(
        "WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 729)"
        " INSERT INTO jbbb (czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk, xsspsl, xsspje, thspsl, thspje,"
        " hycz, hyss, hyzs)"
        " SELECT CASE i % 2 WHEN 0 THEN '张敏' ELSE '李静' END,"
        " strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (i / 2) || ' days', '+' || (6 + i % 2 * 8) || ' hours'),"
        " strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (i / 2) || ' days', '+' || (14 + i % 2 * 8) || ' hours'),"
        " 1370, 41000, 30000, 11000, 13700, 41000, 3, 20, 500, 500, 0 FROM d"));
    transaction.commit();
}

// A report's footers from its detail rows (exact sums over the statement) and as the
// report reads them (the daily summaries, partial days from the rows); both must agree.
void compareFooters(const QString &what, const ReportQuery &query, const QStringList &fields)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<ResultAggregates> rows = runAggregates(Store::database(), query.sql, query.values, fields);
    const double before = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const std::optional<ResultAggregates> footers = query.footers(Store::database(), fields, nullptr);
    const double after = double(timer.nsecsElapsed()) / 1e6;
    const bool same = rows && footers && rows->count == footers->count && rows->sums == footers->sums;
    std::printf("  %-40s before (detail rows) %8.1f ms | after (summaries) %7.1f ms | %lld rows | %s\n", qPrintable(what),
                before, after, rows ? static_cast<long long>(rows->count) : -1LL, same ? "identical" : "DIFFERENT");
}

// Resident and peak memory of the whole program.
QString memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    QString rss, peak;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            rss = QString::number(parts[1].toLongLong() / 1024);
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            peak = QString::number(parts[1].toLongLong() / 1024);
    }
    return QStringLiteral("memory %1 MB (peak %2 MB)").arg(rss, peak);
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// "查询" of a report tab: the first rows, then the footers as they arrive.
void runReport(const QString &what, ReportTab *tab)
{
    QElapsedTimer timer;
    timer.start();
    tab->runQuery();
    const double firstRows = msSince(timer);
    QueryModel *result = tab->result();
    while (!result->footersReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::printf("  %-30s first %3d rows %7.1f ms | footers %8.1f ms over %8lld rows | %s\n", qPrintable(what),
                result->recordCount(), firstRows, msSince(timer), static_cast<long long>(result->totalRecordCount()),
                qPrintable(memory()));
}

// A title click on `column` over a result not fully held (in the background), then the
// next block of that order read as the grid scrolls on.
void titleClick(QueryModel *result, int column)
{
    const RowsTiming click = timeTitleClick(*result, column);
    std::printf("  %-30s %d sorted rows shown after %.1f ms (processor %.1f ms), UI blocked %.1f ms at most | %s\n",
                qPrintable(QStringLiteral("title click on %1").arg(result->headerData(column, Qt::Horizontal).toString())),
                result->recordCount(), click.shownMs, click.cpuMs, click.longestBlockedMs, qPrintable(memory()));
    const RowsTiming block = timeNextBlock(*result);
    std::printf("  %-30s %d rows after %.1f ms (processor %.1f ms), UI blocked %.1f ms at most\n", "next sorted block",
                result->recordCount(), block.shownMs, block.cpuMs, block.longestBlockedMs);
}

// Scrolling down `blocks` blocks, then a click on the title of `column`.
void scrollAndSort(ReportTab *tab, int blocks, int column)
{
    QueryModel *result = tab->result();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < blocks && result->canFetchMore(); ++i)
        timeNextBlock(*result);
    std::printf("  %-30s %d rows held after %.1f ms | %s\n", "scrolling down", result->recordCount(), msSince(timer),
                qPrintable(memory()));
    titleClick(result, column);
}

template <typename T> T *find(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

QString cachedStore(qint64 products, qint64 sales)
{
    QString folder = qEnvironmentVariable("LBPOS_BENCH_CACHE");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/lbpos-bench");
    QDir().mkpath(folder);
    return QStringLiteral("%1/reports-%2-%3.db").arg(folder).arg(products).arg(sales);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDialogs dialogs;
    setDialogs(&dialogs);
    const qint64 products = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qint64 sales = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    QTemporaryDir home;
    qputenv("LBPOS_HOME", home.path().toUtf8());
    qputenv("LBPOS_CONFIG", home.filePath(QStringLiteral("config.ini")).toUtf8());
    const QString storePath = home.filePath(QStringLiteral("data/mpdata.db"));
    QDir().mkpath(home.filePath(QStringLiteral("data")));
    const QString cache = cachedStore(products, sales);
    QElapsedTimer timer;
    if (!QFile::exists(cache)) {
        timer.start();
        if (!Store::open(cache).isEmpty())
            return 1;
        generate(products, sales);
        buildMissingShiftRecords(Store::database());
        Store::run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Store::close();
        std::printf("generated %lld products, %lld sales, %lld sold lines in %.0f s\n", static_cast<long long>(products),
                    static_cast<long long>(sales), static_cast<long long>(sales * 10), msSince(timer) / 1000);
    }
    QFile::copy(cache, storePath);
    Clock::setFixed(kNow);
    session().currentOperator = QString::fromUtf8(kOperators[0]);
    std::printf("before the store: %s\n", qPrintable(memory()));

    timer.start();
    if (const QString error = Store::open(storePath); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("store opened in %.1f s (the first opening of an older store: report indexes and daily summaries)\n",
                msSince(timer) / 1000);
    timer.restart();
    Store::close();
    Store::open(storePath);
    std::printf("store opened again in %.1f ms\n", msSince(timer));

    ReportsWindow window;
    window.resize(1200, 700);
    timer.restart();
    window.show(); // every product listed
    QCoreApplication::processEvents();
    std::printf("reports window opened, every product listed: %.1f ms, %d rows held | %s\n", msSince(timer),
                window.products()->products()->recordCount(), qPrintable(memory()));

    const QDateTime monthAgo(kNow.date().addMonths(-1), QTime(0, 0));
    const QDateTime yearAgo(kNow.date().addYears(-1), QTime(0, 0));
    const QString seller = QString::fromUtf8(kOperators[1]);

    std::printf("\nfooters of a year, from the rows and from the summaries\n");
    const TimeBounds wholeDays{yearAgo, QDateTime(kNow.date(), QTime(23, 59, 59))};
    const TimeBounds toNow{yearAgo, kNow};
    const QStringList journalSums{"yfje", "sfje", "yhje", "xj", "xyk", "czk", "cbje", "lr"};
    const QStringList salesSums{"sl", "zhje"};
    for (const auto &[span, range] :
         {std::pair{QStringLiteral("whole days"), wholeDays}, std::pair{QStringLiteral("to now"), toNow}}) {
        compareFooters(QStringLiteral("收银流水, a year of ") + span, salesJournalQuery(range, {}, {}), journalSums);
        compareFooters(QStringLiteral("收银流水, one operator, ") + span, salesJournalQuery(range, {}, seller), journalSums);
        compareFooters(QStringLiteral("商品销售, a year of ") + span, productSalesQuery(range, {}, {}, std::nullopt),
                       salesSums);
        compareFooters(QStringLiteral("商品销售, one category, ") + span, productSalesQuery(range, {}, {}, 3), salesSums);
        compareFooters(QStringLiteral("商品销售, operator and category, ") + span, productSalesQuery(range, seller, {}, 3),
                       salesSums);
    }

    std::printf("\n收银流水\n");
    for (const auto &[span, from] :
         {std::pair{QStringLiteral("a month"), monthAgo}, std::pair{QStringLiteral("the year"), yearAgo}}) {
        find<QDateTimeEdit>(window, "DateTimePicker1")->setDateTime(from);
        runReport(span, window.journal());
        find<QLineEdit>(window, "Edit3")->setText(seller);
        runReport(span + QStringLiteral(", one operator"), window.journal());
        find<QLineEdit>(window, "Edit3")->clear();
        find<QLineEdit>(window, "Edit6")->setText(QStringLiteral("88%1").arg(42, 8, 10, QLatin1Char('0')));
        runReport(span + QStringLiteral(", one member card"), window.journal());
        find<QLineEdit>(window, "Edit6")->setText(QStringLiteral("会员42"));
        runReport(span + QStringLiteral(", one member name"), window.journal());
        find<QLineEdit>(window, "Edit6")->clear();
    }
    runReport(QStringLiteral("the year again"), window.journal());
    scrollAndSort(window.journal(), 20, 13);

    std::printf("\n商品销售\n");
    // A product sold lately, so that a month's lines hold it too.
    const QString code = Store::scalar(QStringLiteral("SELECT spid FROM lsxssp ORDER BY xsrq DESC LIMIT 1")).toString();
    for (const auto &[span, from] :
         {std::pair{QStringLiteral("a month"), monthAgo}, std::pair{QStringLiteral("the year"), yearAgo}}) {
        find<QDateEdit>(window, "DateTimePicker3")->setDate(from.date());
        runReport(span, window.productSales());
        find<QLineEdit>(window, "Edit2")->setText(code);
        runReport(span + QStringLiteral(", one product"), window.productSales());
        find<QLineEdit>(window, "Edit2")->clear();
        find<QComboBox>(window, "ComboBox1")->setEditText(QStringLiteral("3"));
        runReport(span + QStringLiteral(", one category"), window.productSales());
        find<QComboBox>(window, "ComboBox1")->setEditText(QStringLiteral("所有商品"));
        find<QLineEdit>(window, "Edit4")->setText(seller);
        runReport(span + QStringLiteral(", one operator"), window.productSales());
        find<QLineEdit>(window, "Edit4")->clear();
    }
    runReport(QStringLiteral("the year again"), window.productSales());
    scrollAndSort(window.productSales(), 20, 8);

    std::printf("\n交班报表\n");
    find<QDateTimeEdit>(window, "DateTimePicker6")->setDateTime(yearAgo);
    runReport(QStringLiteral("the year"), window.shifts());

    std::printf("\n商品管理\n");
    ProductMaintenanceTab *tab = window.products();
    ProductListModel *list = tab->products();
    timer.restart();
    tab->Button3Click();
    std::printf("  %-30s %.1f ms | %s\n", "查询, every product", msSince(timer), qPrintable(memory()));
    for (int i = 0; i < 20 && list->canFetchMore(); ++i)
        timeNextBlock(*list);
    list->setData(list->index(list->recordCount() - 1, 3), QStringLiteral("9.99"));
    timer.restart();
    tab->Button4Click();
    std::printf("  %-30s %.1f ms over %d rows held\n", "修改保存 of one held price", msSince(timer), list->recordCount());
    titleClick(list, 2);
    find<QLineEdit>(window, "Edit1")->setText(code);
    timer.restart();
    tab->Button3Click();
    std::printf("  %-30s %.1f ms\n", "查询 of one exact code", msSince(timer));

    {
        QDir().mkpath(home.filePath(QStringLiteral("RELEASE")));
        QSqlDatabase plu = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("standin"));
        plu.setDatabaseName(home.filePath(QStringLiteral("RELEASE/mscale.db")));
        plu.open();
        QSqlQuery(plu).exec(QStringLiteral("CREATE TABLE t_base_merchandise (mplu_no INTEGER, mname1 TEXT,"
                                           " mprice NUMERIC, mcode TEXT, madv5 INTEGER)"));
        plu.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("standin"));
    InstallSettings settings;
    settings.scaleDriver = QStringLiteral("QSQLITE");
    settings.scaleDatabase = QStringLiteral("RELEASE/mscale.db");
    settings.scaleProgram = QStringLiteral("/bin/true");
    timer.restart();
    const bool downloaded = downloadToScale(settings);
    std::printf("  %-30s %.1f ms (%s)\n", "下传电子秤 (SQLite stand-in)", msSince(timer), downloaded ? "done" : "failed");

    std::printf("\nwhole program at the end: %s\n", qPrintable(memory()));
    window.hide();
    Store::close();
    return 0;
}
