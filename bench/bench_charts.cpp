// Prints how fast "销售图表" draws a year of a shop-scale store (1,000,000 sales with
// 10,000,000 sold lines, bench/support's cached store; each run works on a copy): the
// figures of each chart read on a read-only connection (whole days from the daily
// summaries, the parts of the first and last day from the rows), then the whole tab from
// "查询" to the charts painted (the product ranking last: the other charts are drawn when
// their own figures arrive) with the window's longest wait for its event loop meanwhile,
// and the painting alone. The median of five runs each (the first, with a cold
// page cache, printed apart). Beside them, the top products grouped straight from the
// year's lines, as the charts would read them without the summaries.
// Beside them too, the ranking as it was read before the month summary: every product
// grouped from the daily summary (a year of the generated shop holds nine million
// (day, product) rows, 7-11 s), where the month summary's bounds leave a few hundred
// products to group.
//   bench_charts [--store PATH] [product count]   (default 1000000)
// --store works on that store file itself (made current at its opening, the month
// summary built then if missing) instead of a copy of the cached one: for a disk without
// room for the copy.
#include "support/event_loop_gap.h"
#include "support/failing_dialogs.h"
#include "support/shop_store.h"

#include "core/dialogs.h"
#include "reports/chart_figures.h"
#include "reports/chart_tab.h"
#include "reports/product_ranking.h"
#include "reports/summary_within.h"
#include "store/bound_query.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "ui/read_only_connection.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace lb;
using namespace lbbench;

namespace {

constexpr int kRuns = 5;

void printFigure(const char *name, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run <= kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double first = ms.front();
    ms.erase(ms.begin());
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s %9.1f ms  (first %.1f ms)\n", name, ms[ms.size() / 2], first);
    std::fflush(stdout);
}

// Runs `read` on a read-only connection of its own, as the tab's background read does.
void onReadOnlyConnection(const QString &path, const std::function<void(const QSqlDatabase &)> &read)
{
    const std::atomic_bool stop = false;
    const QSqlError why = withReadOnlyConnection(path, stop, read);
    if (why.isValid())
        throw std::runtime_error(why.text().toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString ownStore;
    if (args.size() >= 2 && args.first() == QStringLiteral("--store")) {
        ownStore = args.at(1);
        args = args.mid(2);
    }
    const int products = !args.isEmpty() ? args.first().toInt() : 1000000;
    const ShopScale scale = ShopScale::forProducts(products);
    const QString home = shopCacheFolder() + QStringLiteral("/charts-%1").arg(QCoreApplication::applicationPid());
    const QString path = ownStore.isEmpty() ? home + QStringLiteral("/data/mpdata.db") : ownStore;
    try {
        if (ownStore.isEmpty())
            copyShopStore(scale, path);
        QDir().mkpath(home);
        qputenv("LBPOS_HOME", home.toUtf8());
        qputenv("LBPOS_CONFIG", (home + QStringLiteral("/config.ini")).toUtf8());
        QElapsedTimer opening;
        opening.start();
        if (const QString error = Store::open(path); !error.isEmpty())
            throw std::runtime_error(error.toStdString());
        std::printf("store opened in %.1f s\n", double(opening.elapsed()) / 1000.0);
        FailingDialogs failing;
        setDialogs(&failing);

        // A year up to "now", its first and last day in part.
        const QDateTime now = shopNow();
        const TimeBounds year{QDateTime(now.date().addDays(-364), QTime(10, 30)), now};
        std::printf("%d sales, %d lines; range %s to %s\n", scale.sales, scale.sales * scale.linesPerSale,
                    qPrintable(year.from.toString(Qt::ISODate)), qPrintable(year.to.toString(Qt::ISODate)));
        const auto figure = [&](const char *name, const std::function<void(const QSqlDatabase &)> &read) {
            printFigure(name, [&] { onReadOnlyConnection(path, read); });
        };
        figure("sales per day, with the period before", [&](const QSqlDatabase &db) { salesPerDay(db, year); });
        figure("sales per hour", [&](const QSqlDatabase &db) { salesPerHour(db, year); });
        figure("top 20 products by amount and profit", [&](const QSqlDatabase &db) { topProducts(db, year); });
        qlonglong mayRank = -1;
        figure("  of them: finding the products that may rank", [&](const QSqlDatabase &db) {
            const std::optional<QVariantList> candidates = productsThatMayRank(db, year, kTopProducts);
            mayRank = candidates ? candidates->size() : -1;
        });
        std::printf("  (%lld products may rank; -1: every product grouped)\n", mayRank);
        QStringList everyProduct;
        figure("top 20 grouped over every product (before)", [&](const QSqlDatabase &db) {
            // The ranking's statement before the month summary, on the daily summary alone.
            const BoundStatement within = summaryWithin(QStringLiteral("line_days_product"), year);
            QSqlQuery q(db);
            runBound(q,
                     QStringLiteral(
                         "WITH products AS MATERIALIZED (SELECT spid, SUM(zhje) AS zhje,"
                         " SUM(zhje) - SUM(cbje) AS lr FROM (%1) GROUP BY spid)"
                         " SELECT * FROM (SELECT spid, zhje, lr FROM products ORDER BY zhje DESC, spid LIMIT 20)"
                         " UNION ALL SELECT * FROM (SELECT spid, zhje, lr FROM products ORDER BY lr DESC, spid LIMIT 20)")
                         .arg(within.sql),
                     within.values);
            everyProduct.clear();
            while (q.next())
                everyProduct << QStringList{q.value(0).toString(), fromMillionths(q.value(1)).toPlainText(),
                                            fromMillionths(q.value(2)).toPlainText()}
                                    .join(u' ');
        });
        onReadOnlyConnection(path, [&](const QSqlDatabase &db) {
            const TopProducts top = topProducts(db, year);
            QStringList ranked;
            for (const QList<ProductFigure> *list : {&top.byAmount, &top.byProfit})
                for (const ProductFigure &p : *list)
                    ranked << QStringList{p.code, p.amount.toPlainText(), p.profit.toPlainText()}.join(u' ');
            std::printf("  the ranking equals the grouping over every product: %s\n", ranked == everyProduct ? "yes" : "NO");
        });
        figure("category shares", [&](const QSqlDatabase &db) { categoryShares(db, year); });
        figure("payment mix", [&](const QSqlDatabase &db) { paymentMix(db, year); });
        figure("every chart's figures", [&](const QSqlDatabase &db) { readChartFigures(db, year); });

        ChartTab tab;
        tab.resize(1200, 900);
        tab.show();
        tab.from()->setDateTime(year.from);
        tab.to()->setDateTime(year.to);
        auto *query = tab.findChild<QPushButton *>(QStringLiteral("chartQuery"));
        qint64 longestGap = 0;
        printFigure("the whole tab: 查询 to the charts painted", [&] {
            const EventLoopGap gap;
            QEventLoop loop;
            QObject::connect(&tab, &ChartTab::readEnded, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
            query->click();
            if (loop.exec() != 0)
                throw std::runtime_error("the charts' read did not end");
            longestGap = std::max(longestGap, gap.longestMs());
            tab.charts()->grab();
        });
        std::printf("  the window's longest wait meanwhile: %lld ms\n", qlonglong(longestGap));
        printFigure("painting the seven charts", [&] { tab.charts()->grab(); });

        printFigure("top 20 products from the lines (no summaries)", [&] {
            onReadOnlyConnection(path, [&](const QSqlDatabase &db) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT spid, %1 AS amount FROM lsxssp WHERE xsrq >= ? AND xsrq <= ?"
                                         " GROUP BY spid ORDER BY amount DESC, spid LIMIT 20")
                              .arg(exactSum(QStringLiteral("zhje"))));
                q.addBindValue(year.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                q.addBindValue(year.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                q.exec();
                while (q.next()) {
                }
            });
        });
        setDialogs(nullptr);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_charts: %s\n", e.what());
        Store::close();
        QDir(home).removeRecursively();
        return 1;
    }
    Store::close();
    QDir(home).removeRecursively();
    return 0;
}
