// Prints how fast "销售图表" draws a year of a shop-scale store (1,000,000 sales with
// 10,000,000 sold lines, bench/support's cached store; each run works on a copy): the
// figures of each chart read on a read-only connection (whole days from the daily
// summaries, the parts of the first and last day from the rows), then the whole tab from
// "查询" to the charts painted (the product ranking last: the other charts are drawn when
// their own figures arrive), and the painting alone. The median of five runs each (the first, with a cold
// page cache, printed apart). Beside them, the top products grouped straight from the
// year's lines, as the charts would read them without the summaries.
// Measured here (2 shared cores): every chart but the product ranking reads in 10-135 ms
// at full scale; the ranking takes about 11 s, as many as its 12.5 s from the lines: the
// generated shop sells a million products evenly, so a year holds nine million
// (day, product) summary rows. At 50,000 products: ranking 0.7 s, the whole tab 1.1 s.
//   bench_charts [product count]   (default 1000000)
#include "support/failing_dialogs.h"
#include "support/shop_store.h"

#include "core/dialogs.h"
#include "reports/chart_figures.h"
#include "reports/chart_tab.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "ui/read_only_connection.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QSqlQuery>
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
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const ShopScale scale = ShopScale::forProducts(products);
    const QString home = shopCacheFolder() + QStringLiteral("/charts-%1").arg(QCoreApplication::applicationPid());
    const QString path = home + QStringLiteral("/data/mpdata.db");
    try {
        copyShopStore(scale, path);
        qputenv("LBPOS_HOME", home.toUtf8());
        qputenv("LBPOS_CONFIG", (home + QStringLiteral("/config.ini")).toUtf8());
        if (const QString error = Store::open(path); !error.isEmpty())
            throw std::runtime_error(error.toStdString());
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
        figure("category shares", [&](const QSqlDatabase &db) { categoryShares(db, year); });
        figure("payment mix", [&](const QSqlDatabase &db) { paymentMix(db, year); });
        figure("every chart's figures", [&](const QSqlDatabase &db) { readChartFigures(db, year); });

        ChartTab tab;
        tab.resize(1200, 900);
        tab.show();
        tab.from()->setDateTime(year.from);
        tab.to()->setDateTime(year.to);
        auto *query = tab.findChild<QPushButton *>(QStringLiteral("chartQuery"));
        printFigure("the whole tab: 查询 to the charts painted", [&] {
            QEventLoop loop;
            QObject::connect(&tab, &ChartTab::readEnded, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
            query->click();
            if (loop.exec() != 0)
                throw std::runtime_error("the charts' read did not end");
            tab.charts()->grab();
        });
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
