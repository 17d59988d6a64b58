// One till of the soak test: sells through the program's own item entry and sale posting
// into its own store, and runs the shop server uploader beside.
//   shop_server_till_helper HOME TILL HOST PORT DATABASE sell|drain
// sell: posts sales until killed; drain: posts nothing, ends once every entry is sent.
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"

#include "checkout/sale_posting.h"
#include "core/session.h"
#include "shop_server/shop_server_link.h"
#include "store/config_file.h"
#include "store/outbox.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <random>

namespace {

// The shop's products, alike in every till's store.
void prepareStore()
{
    for (int i = 0; i < 20; ++i)
        lb::Store::run(QStringLiteral("INSERT OR IGNORE INTO spxx (id, spmc, lbid, dw, sj, cbj, kc) VALUES (?, ?, 1, '个', ?, 0, 0)"),
                       {QStringLiteral("P%1").arg(i), QStringLiteral("商品%1").arg(i), QStringLiteral("%1.%2").arg(1 + i).arg(i % 10)});
    // A sale cut short by a kill is started again.
    lb::Store::run(QStringLiteral("DELETE FROM posxssp WHERE czy = ?"), {lb::session().currentOperator});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    const QString home = args.at(1);
    qputenv("LBPOS_HOME", home.toUtf8());
    qputenv("LBPOS_CONFIG", QDir(home).filePath(QStringLiteral("config.ini")).toUtf8());
    QDir().mkpath(QDir(home).filePath(QStringLiteral("data")));
    // Any box (a failed posting) ends the run: the soak test then sees the exit code.
    lbtest::ScriptedDialogs dialogs;
    lb::writeFirstRunConfigDefaults(); // receipts off
    const QString storePath = QDir(home).filePath(QStringLiteral("data/mpdata.db"));
    const QString error = lb::Store::open(storePath);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    lb::session().currentOperator = QStringLiteral("收银员");
    prepareStore();
    lb::setOutboxEnabled(true);

    lb::ServerSettings settings;
    settings.till = args.at(2).toInt();
    settings.host = args.at(3);
    settings.port = args.at(4).toInt();
    settings.database = args.at(5);
    settings.user = QStringLiteral("postgres");
    lb::ShopServerLink link(settings, storePath, lbtest::quickUploadTimings());
    link.start();

    lb::Sale sale;
    lb::ItemEntryHost host;
    host.showUnitPrice = [](const QString &) {};
    host.scalePort = [] { return QStringLiteral("无"); };
    host.weigh = [] { return lb::Weighing(); };
    host.offerNewProduct = [](const QString &) { return false; };
    lb::ItemEntry entry(sale, host);
    std::mt19937 random(settings.till * 7919 + quint32(QCoreApplication::applicationPid()));

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (args.at(6) == QLatin1String("drain")) {
            if (lbtest::pendingEntries() == 0 && link.stop())
                app.exit(0);
            return;
        }
        const bool posted = lb::runAction([&] {
            sale.ensureUnpostedNumber();
            const int lines = 1 + int(random() % 8);
            for (int i = 0; i < lines; ++i)
                entry.enter(QStringLiteral("P%1").arg(random() % 20));
            lb::postSale(sale, {sale.totalText(), sale.totalText(), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0")});
        });
        if (!posted || !dialogs.shown.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(dialogs.shown.join(u'\n')));
            app.exit(1);
        }
    });
    tick.start(args.at(6) == QLatin1String("drain") ? 100 : 20);
    return app.exec();
}
