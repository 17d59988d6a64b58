// Master data coming down from the shop server, against the tests' throwaway PostgreSQL:
// a till joining a shop of N products (the server's rows made by generate_series), a
// till seeding an empty server with them, and the delay of one change made at the server
// until a joined till's store holds it (by the server's notice).
//   bench_master_pull [products ...]   (default: 50000 1000000)
#include "shop_server/master_tills.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "shop_server/shop_server_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Times one till against a PostgreSQL server as a chain for each shop size, where each stage
// leaves what the next one needs. A fresh store joins a filled database; the same store, now
// holding the products, is then joined to a second, empty database to seed it; the change delays
// are taken on that second pair. The stages therefore cannot be reordered or given separate
// stores.
constexpr int kChanges = 7;

void fillShop(lbtest::PgServer &server, int products)
{
    server.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (9)"));
    // Ids have 13 digits: n = 42 becomes 6900000000042. The amounts repeat every 5000 rows, so sj
    // runs from 1.00 to 50.99 and stays above cbj and scjj.
    server.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, lbid, dw, ggxh, sccs, sj, cbj, scjj, kc, jf, zk)"
                                   " SELECT '69' || lpad(n::text, 11, '0'), '商品' || n, n % 14 + 1, '个', '500g', '本地',"
                                   " (n % 5000) / 100.0 + 1, (n % 5000) / 125.0, (n % 5000) / 110.0, n % 300, 1, 1"
                                   " FROM generate_series(1, ?) n"),
                    {products});
    // Integer division gives one member for 50 products: 50000 products make 1000 members, and
    // fewer than 50 make an empty series.
    server.shopExec(QStringLiteral("INSERT INTO hyxx (id, mc, ye, zhje) SELECT lpad(n::text, 8, '0'), '会员' || n, n % 90,"
                                   " n % 700 FROM generate_series(1, ?) n"),
                    {products / 50});
    server.shopExec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (1, '店长', '管理员', '')"));
    server.shopExec(QStringLiteral("INSERT INTO prt (bt1, zk, jf, dayinji) VALUES ('本店', 1, 1, '无')"));
    // Refreshes the planner's statistics after the bulk inserts, so that the join timed next is
    // not planned on outdated ones.
    server.shopExec(QStringLiteral("ANALYZE"));
}

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Milliseconds from each UPDATE at the server until the till's store shows it.
QList<double> changeDelays(const lb::ServerSettings &settings, lbtest::PgServer &server, const QString &storePath)
{
    lb::ShopServerLink link(settings, storePath);
    link.start();
    // The link must be up before the first UPDATE, or connecting would count in that change's
    // delay. Events are handled while waiting so that work queued for this thread can run.
    while (link.status()->text() != QStringLiteral("服务器：已连接")) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    const QString product = lbtest::tillRows(storePath, QStringLiteral("SELECT id FROM spxx LIMIT 1")).value(0).value(0);
    QList<double> delays;
    for (int i = 0; i < kChanges; ++i) {
        // A new name each round, 改名0 to 改名6: a repeated one would match the previous round's value
        // and end the wait at once.
        const QString name = QStringLiteral("改名%1").arg(i);
        QElapsedTimer timer;
        timer.start();
        server.shopExec(QStringLiteral("UPDATE spxx SET spmc = ? WHERE id = ?"), {name, product});
        // Polls with a 2 ms pause, which limits how finely a delay can be told. The timer started
        // before the UPDATE, so that statement's own time is included.
        while (lbtest::tillRows(storePath, QStringLiteral("SELECT spmc FROM spxx WHERE id = ?"), {product}).value(0).value(0)
               != name)
            QThread::msleep(2);
        delays << double(timer.nsecsElapsed()) / 1e6;
    }
    link.stop();
    return delays;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {50000, 1000000};
    lbtest::PgServer server;
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::printf("%-56s %10s %12s\n", "figure", "seconds", "products/s");
    for (int products : sizes) {
        lb::ServerSettings settings = server.createShopDatabase(QStringLiteral("bench"));
        const double fill = secondsOf([&] { fillShop(server, products); });
        std::printf("%-56s %10.2f %12.0f\n",
                    qPrintable(QStringLiteral("server filled with %1 products (not the join)").arg(products)), fill,
                    products / fill);
        lbtest::TempStore store;
        const double join = secondsOf([&] { lbtest::joinTill(settings, store.storePath()); });
        std::printf("%-56s %10.2f %12.0f\n", qPrintable(QStringLiteral("join of a shop of %1 products").arg(products)), join,
                    products / join);

        lb::ServerSettings empty = server.createShopDatabase(QStringLiteral("bench_seeded"));
        // Drops the till's join record but leaves its product rows, which are what the next join
        // has to send.
        lbtest::tillExec(store.storePath(), QStringLiteral("DELETE FROM shop_join"));
        const double seed = secondsOf([&] { lbtest::joinTill(empty, store.storePath(), false); });
        std::printf("%-56s %10.2f %12.0f\n",
                    qPrintable(QStringLiteral("seeding an empty server with %1 products").arg(products)), seed,
                    products / seed);

        QList<double> delays = changeDelays(empty, server, store.storePath());
        // Sorting puts the median at index 3 of the 7 delays and the slowest last. They are in
        // milliseconds, hence the division by 1000 below.
        std::sort(delays.begin(), delays.end());
        std::printf("%-56s %10.3f (slowest %.3f s)\n",
                    qPrintable(QStringLiteral("one change reaching a till of %1 products, median").arg(products)),
                    delays.at(delays.size() / 2) / 1000, delays.last() / 1000);
    }
    return 0;
}
