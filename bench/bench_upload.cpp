// The shop server uploader against a throwaway local PostgreSQL: entries uploaded per
// second (sales of 10 lines) and the catch-up of 10,000 sales queued while the server
// was away.
//   bench_upload [queued sales ...]   (default: 2000 10000)
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "shop_server/shop_server_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kLinesPerSale = 10;

void queueSales(int count)
{
    lbtest::TempStore::exec(QStringLiteral("BEGIN"));
    for (int sale = 0; sale < count; ++sale) {
        QList<lbtest::SoldLine> lines;
        for (int line = 0; line < kLinesPerSale; ++line)
            lines.append({QStringLiteral("P%1").arg((sale * 7 + line) % 500), QStringLiteral("1"), QStringLiteral("3.5")});
        lbtest::queueEntry(lbtest::saleEntry(QStringLiteral("XS%1").arg(sale, 8, 10, QChar(u'0')), lines));
    }
    lbtest::TempStore::exec(QStringLiteral("COMMIT"));
}

// Seconds from the uploader's start until every queued entry is marked sent.
double uploadSeconds(lbtest::PgServer &server, int sales)
{
    const lb::ServerSettings settings = server.createShopDatabase(QStringLiteral("bench"));
    lbtest::TempStore store;
    lbtest::setOutboxOrigin();
    queueSales(sales);
    QElapsedTimer timer;
    timer.start();
    lb::ShopServerLink link(settings, store.storePath());
    link.start();
    while (lbtest::pendingEntries() > 0) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    link.stop();
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {2000, 10000};
    lbtest::PgServer server;
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::printf("%-52s %10s %12s\n", "figure", "seconds", "entries/s");
    for (int sales : sizes) {
        const double seconds = uploadSeconds(server, sales);
        std::printf("%-52s %10.2f %12.0f\n",
                    qPrintable(QStringLiteral("upload of %1 queued sales of %2 lines").arg(sales).arg(kLinesPerSale)),
                    seconds, sales / seconds);
    }
    return 0;
}
