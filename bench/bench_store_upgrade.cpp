// Prints how long the first opening of an older shop-scale store takes at the program's
// start (the upgrade under its progress window, then the opening), and the longest the
// window thread went without turning its event loop meanwhile. The older store is a copy
// of the generated one (bench/support/shop_store) without its indexes, daily summaries
// and running shift records, as a store of a program from before them.
// Usage: bench_store_upgrade [products]   (default 1000000: a year of 1,000,000 sales)
#include "store/store.h"
#include "store/summaries.h"
#include "support/event_loop_gap.h"
#include "support/shop_store.h"
#include "ui/store_opening.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

using namespace lb;
using namespace lbbench;

namespace {

void run(const QString &sql)
{
    Store::run(sql);
}

void makeOlder(const QString &path)
{
    if (const QString error = Store::open(path); !error.isEmpty())
        throw std::runtime_error(error.toStdString());
    QStringList indexes;
    for (QSqlQuery q = Store::run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
         Store::next(q);)
        indexes << q.value(0).toString();
    for (const QString &index : indexes)
        run(QStringLiteral("DROP INDEX %1").arg(index));
    for (const Summary &summary : summaries())
        run(QStringLiteral("DROP TABLE %1").arg(summary.table));
    run(QStringLiteral("DROP TABLE %1").arg(summariesMarkerTable()));
    run(QStringLiteral("DROP TABLE shift_record"));
    run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    Store::close();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const ShopScale scale = ShopScale::forProducts(products);
    const QString home = shopCacheFolder() + QStringLiteral("/upgrade-%1").arg(QCoreApplication::applicationPid());
    const QString path = home + QStringLiteral("/data/mpdata.db");
    try {
        copyShopStore(scale, path);
        qputenv("LBPOS_HOME", home.toUtf8());
        qputenv("LBPOS_CONFIG", (home + QStringLiteral("/config.ini")).toUtf8());
        makeOlder(path);
        std::printf("%d sales, %d lines, made older (no indexes, summaries or shift records)\n", scale.sales,
                    scale.sales * scale.linesPerSale);
        QWidget window; // the login window, painting behind the upgrade's
        window.show();
        QElapsedTimer timer;
        timer.start();
        const EventLoopGap gap;
        if (const QString error = openStoreShowingUpgrade(path); !error.isEmpty())
            throw std::runtime_error(error.toStdString());
        std::printf("first opening: %.1f s, window thread held up at most %lld ms, %lld shift records\n",
                    double(timer.elapsed()) / 1000.0, static_cast<long long>(gap.longestMs()),
                    Store::scalar(QStringLiteral("SELECT count(*) FROM shift_record")).toLongLong());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_store_upgrade: %s\n", e.what());
        Store::close();
        QDir(home).removeRecursively();
        return 1;
    }
    Store::close();
    QDir(home).removeRecursively();
    return 0;
}
