// Prints how long the till's per-key work takes on a store of realistic size:
// a scan (lookup, insert, reload) and a new sale number (count of today's sales).
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace lb;

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    if (!Store::open(dir.filePath(QStringLiteral("data/mpdata.db"))).isEmpty())
        return 1;
    session().currentOperator = QStringLiteral("bench");
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    // Holds the day still, so the count of today's sales is the same in each round.
    Clock::setFixed(now);

    const int products = 50000, pastSales = 200000;
    {
        // One transaction for all 250,000 inserts; a commit for each row would make the filling
        // far slower.
        Transaction t;
        for (int i = 0; i < products; ++i)
            Store::run(QStringLiteral("INSERT INTO spxx (id, spmc, lbid, sj, cbj, kc) VALUES (?, ?, 1, 3.5, 2, 100)"),
                       {QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i)});
        // Sales lie a minute apart, going back from noon: 200,000 of them reach about 139 days
        // back, and 721 (i = 0 to 720) fall on the fixed day.
        for (int i = 0; i < pastSales; ++i)
            Store::run(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy) VALUES (?, ?, 'x')"),
                       {QStringLiteral("S%1").arg(i), timeText(now.addSecs(-i * 60))});
        t.commit();
    }

    Sale sale;
    // Stands in for the till's screen and scales with fixed answers, so nothing waits for a person
    // or a device.
    ItemEntryHost host;
    host.showUnitPrice = [](const QString &) {};
    host.scalePort = [] { return QStringLiteral("无"); };
    host.weigh = [] { return Weighing(); };
    host.offerNewProduct = [](const QString &) { return false; };
    ItemEntry entry(sale, host);

    const int scans = 200;
    QElapsedTimer timer;
    timer.start();
    // Steps of 97 stay below 50,000 for 200 scans (the last is 19303), so each scan finds a
    // different product. The code is built as in the filling: i = 1 gives 6900000000097.
    for (int i = 0; i < scans; ++i)
        entry.enter(QStringLiteral("69%1").arg(i * 97 % products, 11, 10, QLatin1Char('0')));
    // An average over a growing sale: later scans reload more lines than earlier ones.
    const double scanMs = double(timer.nsecsElapsed()) / 1e6 / scans;

    const int numbers = 1000;
    // Nothing is posted in between, so the rounds repeat the same work.
    timer.restart();
    for (int i = 0; i < numbers; ++i)
        sale.renumber();
    const double numberMs = double(timer.nsecsElapsed()) / 1e6 / numbers;

    std::printf("store: %d products, %d posted sales\n", products, pastSales);
    std::printf("scan to line (lookup, insert, reload of up to %d lines): %.3f ms per scan\n", scans, scanMs);
    std::printf("new sale number (count of today's sales): %.3f ms\n", numberMs);
    return 0;
}
