// Prints how fast the stock window's lists show at shop scale: the stock list over every
// product (whole, by a name fragment, by category), the documents and the movements of a
// year, one document's lines, and a ten-line purchase posted onto that store. For each
// list: the time until its first rows show, until its footers are in, and the memory the
// program holds then; and the query plan of every statement.
// Usage: bench_stock_lists [products [documents-per-day [lines-per-document]]]
//        (default 1,000,000 products, 50 documents a day for a year, 10 lines each)
#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "stock/document_query_tab.h"
#include "stock/movement_tab.h"
#include "stock/stock_lines.h"
#include "stock/stock_list_tab.h"
#include "stock/stock_posting.h"
#include "stock/stock_queries.h"
#include "stock/stock_window.h"
#include "store/store.h"
#include "support/title_click_timing.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace lb;

namespace {

// Both the generated documents and the fixed clock hang on this day, so each run builds the same
// store and the same document numbers.
const QDate Today(2026, 7, 24);

// Resident and peak memory of this process in MB.
QString memory()
{
    // Where this file cannot be opened the figure is "?" and the run goes on.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    QString rss, peak;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Both labels are six characters long, so mid(6) leaves the padded number and its unit.
        // The kernel counts in kB: "VmRSS: 204800 kB" gives 200.
        if (line.startsWith("VmRSS:"))
            rss = QString::number(line.mid(6).trimmed().split(' ').first().toLongLong() / 1024);
        else if (line.startsWith("VmHWM:"))
            peak = QString::number(line.mid(6).trimmed().split(' ').first().toLongLong() / 1024);
    }
    return QStringLiteral("%1 MB (peak %2 MB)").arg(rss, peak);
}

// Runs the step on the calling thread and gives whole milliseconds, so a step shorter than one
// reads as 0.
qint64 timed(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.elapsed();
}

// Products with codes like a shop's barcodes, names "商品<n>", categories 1..14.
void makeProducts(qint64 products)
{
    // 7919 shares no factor with 10^11, so the codes stay distinct while spreading out: product 1
    // gets 6900000007919, product 2 gets 6900000015838. Dividing by 10.0 and 20.0 keeps the prices
    // fractional, where whole divisors would cut them down. Stock runs from -20 to 179, so the
    // lists also meet negative amounts.
    Store::run(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                   " INSERT INTO spxx (id, spmc, lbid, dw, ggxh, sccs, sj, cbj, scjj, kc, jf, zk)"
                   " SELECT printf('69%011d', i * 7919 % 100000000000), '商品' || i, i % 14 + 1, '个', '500g', '',"
                   " (i % 997) / 10.0 + 1, (i % 997) / 20.0 + 0.5, (i % 997) / 20.0 + 0.4, i % 200 - 20, 1, 1"
                   " FROM n"),
               {products});
}

// A year of posted documents up to today, `perDay` a day, `lines` lines each, over the
// first products; numbers and days as posting writes them.
void makeDocuments(qint64 products, qint64 perDay, qint64 lines)
{
    const QString first = Today.addDays(-364).toString(QStringLiteral("yyyy-MM-dd"));
    // Document i falls on day i / perDay (whole division), i % perDay minutes after 08:00 (28800
    // seconds), and substr drops the century. With 50 a day, document 51 is on the second day at
    // 08:01 and gets 250726080100. Numbers stay distinct up to 1440 documents a day. The values
    // are bound in the order of the question marks, with perDay and first repeated for each use.
    Store::run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 365 * ? - 1)"
                              " INSERT INTO jhd (id, jhrq, ghsname, yfje, sfje, yhje, czy, bz)"
                              " SELECT substr(strftime('%Y%m%d%H%M%S', ?, '+' || (i / ?) || ' days', '+' || (28800 + i % ? "
                              "* 60) || ' seconds'), 3),"
                              " date(?, '+' || (i / ?) || ' days'), '供货商' || (i % 40), 100, 95, 5, '库管', ''"
                              " FROM n"),
               {perDay, first, perDay, perDay, first, perDay});
    // Reads the documents and products back from the store, so both must be in place first. A
    // document whose rowid divides by ten is a return in all its lines. Line k of document d takes
    // product (d * 131 + k * 7) % N + 1, where N is at most 100,000: document 1 starts with
    // products 132 and 139. The + 1 is there because rowids start at 1.
    Store::run(QStringLiteral(
                   "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < ? - 1)"
                   " INSERT INTO jhsp (jhid, djlx, spid, spmc, lbid, ggxh, dw, sj, dj, sl, zje, ghs, czy, jhrq)"
                   " SELECT d.id, CASE WHEN d.rowid % 10 = 0 THEN '退货' ELSE '进货' END, p.id, p.spmc, p.lbid, p.ggxh,"
                   " p.dw, p.sj, p.scjj, n.k + 1, p.scjj * (n.k + 1), d.ghsname, d.czy, d.jhrq"
                   " FROM jhd d, n, spxx p"
                   " WHERE p.rowid = (d.rowid * 131 + n.k * 7) % ? + 1"),
               {lines, std::min<qint64>(products, 100000)});
}

void printPlan(const char *what, const QString &sql, const QVariantList &values)
{
    // SQLite only plans a statement with this prefix and does not run it, so the values need not
    // match a row. Column 3 holds the readable step: SCAN goes through a whole table or index,
    // SEARCH goes straight to the matching rows.
    QSqlQuery plan = Store::run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    QStringList steps;
    while (Store::next(plan))
        steps << plan.value(3).toString();
    std::printf("  plan %-28s %s\n", what, qPrintable(steps.join(QStringLiteral("; "))));
}

// Runs a list's query as its button does and reports first rows, footers and memory,
// then a title click on `sortColumn` (the query again with ORDER BY).
void measure(const char *what, QueryModel *list, const std::function<void()> &query, int sortColumn = -1)
{
    const qint64 firstRows = timed(query);
    // Row count and memory are taken before the footer loop and the further blocks, which would
    // both add to them.
    const int firstHeld = list->recordCount();
    const QString held = memory();
    // Footers arrive while events are processed, so the loop must keep processing them. It has no
    // time limit and ends only when they are ready. The time counts from the end of the query,
    // hence the plus sign in the output.
    const qint64 footers = timed([&] {
        while (!list->footersReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    });
    // Stops early when a short list has no more rows to fetch. The fetched blocks stay in the
    // list, which the choice of a document in run() relies on.
    const qint64 scroll = timed([&] {
        for (int block = 0; block < 10 && list->canFetchMore(); ++block)
            timeNextBlock(*list);
    });
    std::printf("%-32s %8lld rows | first %3d rows %4lld ms, memory %s | footers +%lld ms | 10 more blocks %lld ms", what,
                static_cast<long long>(list->totalRecordCount()), firstHeld, static_cast<long long>(firstRows),
                qPrintable(held), static_cast<long long>(footers), static_cast<long long>(scroll));
    // The default of -1 leaves the title click out.
    if (sortColumn > 0) {
        const qint64 sorted = qint64(timeTitleClick(*list, sortColumn).shownMs);
        std::printf(" | sort by %s %lld ms", qPrintable(list->headerData(sortColumn, Qt::Horizontal).toString()),
                    static_cast<long long>(sorted));
    }
    std::printf("\n");
}

} // namespace

// Kept apart from main so that an ActionError destroys the window, the application and the
// temporary folder on its way out, before main prints it.
int run(int argc, char *argv[])
{
    // Must come before QApplication, which picks its platform when constructed; with this one no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 products = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qint64 perDay = argc > 2 ? QByteArray(argv[2]).toLongLong() : 50;
    const qint64 lines = argc > 3 ? QByteArray(argv[3]).toLongLong() : 10;
    QTemporaryDir dir;
    // Set before the store is first opened, so that the program's home is the temporary folder,
    // which is deleted when run() ends.
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    const QString path = dir.filePath(QStringLiteral("data/mpdata.db"));
    if (!Store::open(path).isEmpty())
        return 1;
    // One transaction holds all three inserts, and the time includes its commit. Products go first
    // because the document lines copy their names and prices.
    const qint64 made = timed([&] {
        Transaction transaction;
        makeProducts(products);
        makeDocuments(products, perDay, lines);
        transaction.commit();
    });
    std::printf("store: %lld products, %s documents, %s lines, made in %lld ms\n", static_cast<long long>(products),
                qPrintable(Store::scalar(QStringLiteral("SELECT count(*) FROM jhd")).toString()),
                qPrintable(Store::scalar(QStringLiteral("SELECT count(*) FROM jhsp")).toString()),
                static_cast<long long>(made));
    // Reopened as the program finds it at start (indexes made at open).
    Store::close();
    if (!Store::open(path).isEmpty())
        return 1;
    // Evening of the last generated day, later than its documents: with 50 a day the last is
    // numbered 08:49.
    Clock::setFixed(QDateTime(Today, QTime(18, 0)));
    session().currentOperator = QStringLiteral("库管");

    // The same 364 days back as in makeDocuments, so the range from here to Today spans all 365
    // generated days.
    const QDate yearAgo = Today.addDays(-364);
    const QDate monthAgo = Today.addDays(-30);
    std::printf("query plans:\n");
    const auto plan = [](const char *what, const ListQuery &q) { printPlan(what, q.sql, q.values); };
    plan("stock list", stockListQuery(QString(), QString()));
    plan("stock list, name fragment", stockListQuery(QStringLiteral("商品12345"), QString()));
    plan("stock list, category", stockListQuery(QString(), QStringLiteral("6")));
    plan("documents of a year", documentQuery(yearAgo, Today));
    plan("movements of a year", movementQuery(QString(), QString(), yearAgo, Today));
    plan("movements, month + search", movementQuery(QStringLiteral("商品1"), QStringLiteral("3"), monthAgo, Today));
    // The number makeDocuments gives the first document of the last day, whatever the documents
    // per day.
    plan("lines of a document", documentLinesQuery(QStringLiteral("260724080000")));
    printPlan("posting: product", QStringLiteral("SELECT cbj, kc FROM spxx WHERE id = ?"), {QStringLiteral("x")});
    printPlan("posting: number taken",
              QStringLiteral("SELECT 1 FROM jhd WHERE id = ? UNION ALL SELECT 1 FROM jhsp WHERE jhid = ? LIMIT 1"),
              {QStringLiteral("x"), QStringLiteral("x")});

    std::printf("before the window: memory %s\n", qPrintable(memory()));
    StockWindow window;
    window.show();
    // Lets the window finish showing, so that this work does not fall into the first measured
    // list.
    QCoreApplication::processEvents();
    auto *stock = window.stockList();
    // The inputs are found by object name, and findChild gives null for a name that does not
    // exist, so renaming one in the window breaks this program.
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *category = window.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    measure(
        "stock list, every product", stock->list(), [&] { stock->Button3Click(); }, 7);
    // In a million products eleven names contain this text: number 99999 and numbers 999990 to
    // 999999.
    search->setText(QStringLiteral("商品99999"));
    measure("stock list, name fragment", stock->list(), [&] { stock->Button3Click(); });
    // Cleared so that the category is the only filter in the next figure.
    search->clear();
    category->setEditText(QStringLiteral("6"));
    measure("stock list, category 6", stock->list(), [&] { stock->Button3Click(); });

    auto *documents = window.documents();
    window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker3"))->setDate(yearAgo);
    window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker4"))->setDate(Today);
    measure("documents of a year", documents->list(), [&] { documents->Button11Click(); });

    auto *movements = window.movements();
    window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(yearAgo);
    window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(Today);
    measure(
        "movements of a year", movements->list(), [&] { movements->Button8Click(); }, 10);
    // Only the start moves; the end date stays at Today from the figure before.
    window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(monthAgo);
    window.findChild<QLineEdit *>(QStringLiteral("Edit13"))->setText(QStringLiteral("商品1"));
    measure("movements of a month, by name", movements->list(), [&] { movements->Button8Click(); });
    // Takes the middle one of the rows fetched so far, not of the whole year, so the row is
    // already in the list.
    const QVariant documentId = documents->list()->value(documents->list()->recordCount() / 2, QStringLiteral("id"));
    measure("lines of one document", movements->list(), [&] { movements->showDocumentLines(documentId); });

    // A ten-line purchase onto the shop-scale store.
    for (int i = 0; i < 10; ++i) {
        // Takes rowids 1, 1001 and so on up to 9001, so the store needs at least 9,001 products
        // for ten codes to be found.
        const QString code = Store::scalar(QStringLiteral("SELECT id FROM spxx WHERE rowid = ?"), {i * 1000 + 1}).toString();
        addStockLine(findStockProduct(code),
                     {code, QStringLiteral("2.35"), QStringLiteral("12"), QStringLiteral("供货商1")});
    }
    // The lines were added outside the timing, so this is the posting alone. The 282 is their sum:
    // ten lines of 12 at 2.35, 28.20 each.
    const qint64 posting = timed([] {
        postStockDocument(
            {QStringLiteral("进货"), QStringLiteral("供货商1"), QStringLiteral("282"), QStringLiteral("280"), QString()});
    });
    std::printf("posting a ten-line purchase: %lld ms\n", static_cast<long long>(posting));
    std::printf("at the end: memory %s\n", qPrintable(memory()));
    window.hide();
    // Closed before the temporary folder holding the file is removed at the end of run().
    Store::close();
    return 0;
}

int main(int argc, char *argv[])
{
    try {
        return run(argc, argv);
    } catch (const ActionError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
}
