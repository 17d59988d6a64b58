// A joined till catching up after an outage, through the program's own link: the store
// joins the shop as the program's start does (seeding it with 500 products and 50
// members), sales wait in its outbox, 商品管理 and the member list are open and follow
// the pulls, and another till changes a product's price on the server every 100 ms.
// Figures: sales uploaded per second, the pulls that wrote rows meanwhile, and how long
// the last price change took to reach the till once the outbox was empty.
//   bench_catch_up [queued sales]   (default: 10000)
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "core/action_error.h"
#include "members/member_list.h"
#include "products/product_list_model.h"
#include "shop_server/master_join.h"
#include "shop_server/master_local.h"
#include "shop_server/server_connection.h"
#include "shop_server/shop_server_link.h"
#include "store/master_data_notice.h"
#include "store/outbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr int kProducts = 500;
constexpr int kMembers = 50;
constexpr int kLinesPerSale = 10;
constexpr int kPriceEveryMs = 100;

void fillShop()
{
    for (int i = 0; i < kProducts; ++i)
        lbtest::TempStore::addProduct(QStringLiteral("P%1").arg(i), QStringLiteral("商品%1").arg(i), QStringLiteral("3.5"));
    lbtest::TempStore::addMemberCategory(QStringLiteral("普通"), QStringLiteral("1"));
    for (int i = 0; i < kMembers; ++i)
        lbtest::TempStore::addMember(QStringLiteral("M%1").arg(i), QStringLiteral("会员%1").arg(i), QString(),
                                     QStringLiteral("普通"), QStringLiteral("1000"));
}

// As the program's start joins it (app/shop_joining), without the window.
void joinAsAtStart(const lb::ServerSettings &settings, const QString &storePath)
{
    lb::CallWatchdog watchdog;
    lb::ServerConnection server(settings, lb::UploadTimings(), watchdog);
    lb::MasterLocalStore local(storePath);
    server.open();
    lb::joinShop(server, local, settings.till, true, {});
}

// Every fifth sale to a member, as the till's sale posting queues them.
void queueSales(int count)
{
    lbtest::TempStore::exec(QStringLiteral("BEGIN"));
    for (int sale = 0; sale < count; ++sale) {
        QList<lbtest::SoldLine> lines;
        for (int line = 0; line < kLinesPerSale; ++line)
            lines.append(
                {QStringLiteral("P%1").arg((sale * 7 + line) % kProducts), QStringLiteral("1"), QStringLiteral("3.5")});
        const QString number = QStringLiteral("XS%1").arg(sale, 8, 10, QChar(u'0'));
        if (sale % 5 == 0)
            lbtest::queueEntry(
                lbtest::saleEntry(number, lines, QStringLiteral("M%1").arg(sale % kMembers), QStringLiteral("35")));
        else
            lbtest::queueEntry(lbtest::saleEntry(number, lines));
    }
    lbtest::TempStore::exec(QStringLiteral("COMMIT"));
}

// Another till's back office on a connection of its own: P0's price, one cent more
// every time, so that the last one set is known.
class OtherTillPrices {
public:
    explicit OtherTillPrices(const lb::ServerSettings &settings) : thread_([this, settings] { run(settings); }) {}
    ~OtherTillPrices()
    {
        stop_ = true;
        thread_.join();
    }
    int lastCents() const { return cents_; }

private:
    void run(const lb::ServerSettings &settings)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other_till"));
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setDatabaseName(settings.database);
            db.setUserName(settings.user);
            if (!db.open())
                qFatal("other till: %s", qPrintable(db.lastError().text()));
            QSqlQuery update(db);
            update.prepare(QStringLiteral("UPDATE spxx SET sj = ?::numeric / 100 WHERE id = 'P0'"));
            for (int cents = 400; !stop_; ++cents) {
                update.addBindValue(cents);
                if (!update.exec())
                    qFatal("other till: %s", qPrintable(update.lastError().text()));
                cents_ = cents;
                QThread::msleep(kPriceEveryMs);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_till"));
    }

    std::atomic_bool stop_{false};
    std::atomic_int cents_{0};
    std::thread thread_;
};

int tillPriceCents()
{
    return qRound(lbtest::TempStore::scalar(QStringLiteral("SELECT sj FROM spxx WHERE id = 'P0'")).toDouble() * 100);
}

void waitFor(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int sales = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    lbtest::PgServer server;
    if (!server.start()) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.error()));
        return 1;
    }
    const lb::ServerSettings settings = server.createShopDatabase(QStringLiteral("catch_up"));
    lbtest::TempStore store;
    lbtest::setOutboxOrigin();
    lb::setOutboxEnabled(true);
    fillShop();
    joinAsAtStart(settings, store.storePath());
    queueSales(sales);

    // The back office's lists, open beside the till.
    lb::ProductListModel products;
    lb::MemberList members;
    lb::runAction([&] {
        products.search(QString());
        members.search(QString());
    });
    int pulls = 0, statusTexts = 0;
    QObject::connect(&lb::MasterDataNotice::instance(), &lb::MasterDataNotice::cameDown, [&] { ++pulls; });

    OtherTillPrices prices(settings);
    QElapsedTimer timer;
    timer.start();
    lb::ShopServerLink link(settings, store.storePath());
    QObject::connect(link.status(), &lb::ServerStatus::textChanged, [&] { ++statusTexts; });
    link.start();
    waitFor([] { return lbtest::pendingEntries() == 0; });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int pullsDuringCatchUp = pulls;
    const int lastPrice = prices.lastCents();
    QElapsedTimer arrival;
    arrival.start();
    waitFor([&] { return tillPriceCents() >= lastPrice; });
    const qint64 priceMs = arrival.elapsed();
    link.stop();

    std::printf("%-60s %10s\n", "figure", "value");
    std::printf("%-60s %10.2f\n",
                qPrintable(QStringLiteral("catch-up of %1 sales of %2 lines, s").arg(sales).arg(kLinesPerSale)), seconds);
    std::printf("%-60s %10.0f\n", "sales/s", sales / seconds);
    std::printf("%-60s %10d\n", "pulls that wrote rows during the catch-up", pullsDuringCatchUp);
    std::printf("%-60s %10d\n", "status texts shown during the catch-up", statusTexts);
    std::printf("%-60s %10lld\n", "last price change at the till after the catch-up, ms", priceMs);
    return 0;
}
