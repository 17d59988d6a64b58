// The till's figures on shop-scale stores, each beside a hand-written sqlite3 program
// doing the same store work on the same file in the same run (a posting keeps the same
// summaries, shift record and outbox entry on both sides); the scan and the posting
// again for a till of a shop server (a throwaway local PostgreSQL) that is up, stopped
// and hung.
//   bench_shop [--only PATTERN] [product count ...]   (default: 50000 1000000)
// --only runs the figures whose name matches the regular expression PATTERN.
#include "support/bare_till.h"
#include "support/failing_dialogs.h"
#include "support/figure_table.h"
#include "support/pg_server.h"
#include "support/shop_store.h"

#include "catalogue/catalogue_sync.h"
#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "core/texts.h"
#include "devices/customer_display.h"
#include "shift/shift_totals.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/config_file.h"
#include "store/label_rule_table.h"
#include "store/master_write_gate.h"
#include "store/outbox.h"
#include "store/shift_detail_rows.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/label_barcode.h"
#include "till/sale.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

using namespace lbbench;

namespace {

// Codes the cashier scans: any product but the weighed ones, popular or not.
class Scanner {
public:
    explicit Scanner(int products) : pick_(999, products - 1) {}
    std::string next() { return shopProduct(pick_(random_)).code; }
    std::vector<std::string> next(int count)
    {
        std::vector<std::string> codes;
        while (int(codes.size()) < count)
            codes.push_back(next());
        return codes;
    }

private:
    std::mt19937 random_{20260601};
    std::uniform_int_distribution<int> pick_;
};

// Weight labels of the weighed products ("20", the scale code, grams, the check digit),
// and the scale code alone for the baseline, which looks the same product up.
class LabelScanner {
public:
    QString next()
    {
        const int index = pick_(random_);
        scaleCode_ = shopProduct(index).code;
        const QString digits = QStringLiteral("20%1%2")
                                   .arg(QString::fromStdString(scaleCode_), 5, u'0')
                                   .arg(grams_(random_), 5, 10, QChar(u'0'));
        return digits + QString::number(*lb::eanCheckDigit(digits));
    }
    const std::string &scaleCode() const { return scaleCode_; }

private:
    std::mt19937 random_{20270102};
    std::uniform_int_distribution<int> pick_{0, 998};
    std::uniform_int_distribution<int> grams_{50, 5000};
    std::string scaleCode_;
};

// Three rules of a shop's scales, the weight label's among them.
void addShopLabelRules()
{
    lb::LabelRule weight;
    weight.prefixes = {20};
    weight.value = lb::LabelRule::Value::Weight;
    weight.valueDecimals = 3;
    weight.checkDigit = true;
    lb::LabelRule longer = weight;
    longer.prefixes = {21, 25};
    longer.codeLength = 18;
    longer.pluLength = 6;
    longer.valueStart = 9;
    lb::LabelRule price;
    price.prefixes = {23};
    for (const lb::LabelRule &rule : {price, longer, weight})
        lb::addLabelRule(rule);
}

constexpr int kLinesPerSale = 50;

// The shop server as a till meets it: none (the standalone till), or one that answers,
// is stopped or hangs while the till sells and its uploader keeps trying.
enum class Server { None, Up, Stopped, Hung };

// Puts the server in the given state for as long as it lives: as the program starts with
// a [server] section, the outbox on, the windows' server connection and the master write
// gate on the store, the uploader running against it, and the baseline queueing entries
// too; or the standalone till.
class ServerState {
public:
    ServerState(Server state, lbtest::PgServer &server, const QString &storePath, BareTill &bare)
        : server_(server), state_(state), bare_(bare)
    {
        lb::setOutboxEnabled(state != Server::None);
        bare.setQueueing(state != Server::None);
        if (state == Server::None)
            return;
        const lb::ServerSettings settings = server.createShopDatabase(QStringLiteral("bench"));
        lb::setWindowServer(std::make_unique<lb::WindowServer>(settings));
        lb::installServerFirstWrites();
        link_ = std::make_unique<lb::ShopServerLink>(settings, storePath);
        link_->start();
        if (state == Server::Stopped)
            server.stop();
        if (state == Server::Hung)
            server.pause();
    }
    ~ServerState()
    {
        if (state_ == Server::Hung)
            server_.resume();
        if (state_ == Server::Stopped)
            server_.restart();
        if (link_)
            link_->stop();
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        lb::setOutboxEnabled(false);
        bare_.setQueueing(false);
    }
    static QString name(Server state)
    {
        switch (state) {
        case Server::None:
            return {};
        case Server::Up:
            return QStringLiteral(" (shop server up)");
        case Server::Stopped:
            return QStringLiteral(" (shop server stopped)");
        case Server::Hung:
            return QStringLiteral(" (shop server hung)");
        }
        return {};
    }

private:
    lbtest::PgServer &server_;
    Server state_;
    BareTill &bare_;
    std::unique_ptr<lb::ShopServerLink> link_;
};

void benchShop(int products, const QString &only, lbtest::PgServer &server)
{
    const ShopScale scale = ShopScale::forProducts(products);
    const QString home = shopCacheFolder() + QStringLiteral("/work-%1").arg(QCoreApplication::applicationPid());
    const QString storePath = home + QStringLiteral("/data/mpdata.db");
    copyShopStore(scale, storePath);
    qputenv("LBPOS_HOME", home.toUtf8());
    qputenv("LBPOS_CONFIG", (home + QStringLiteral("/config.ini")).toUtf8());
    lb::writeFirstRunConfigDefaults(); // receipts off

    QElapsedTimer opening;
    opening.start();
    const QString error = lb::Store::open(storePath);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    const double openSeconds = double(opening.elapsed()) / 1000.0;
    const int synchronous = lb::Store::scalar(QStringLiteral("PRAGMA synchronous")).toInt();

    // Each side sells as an operator of its own, neither the one whose open shift is
    // totalled, and puts its sale in place through its own connection (a write from
    // the other connection would empty this one's page cache).
    const QStringList operators = shopOperators();
    lb::session().currentOperator = operators.at(1);
    lb::Clock::setFixed(shopNow());
    BareTill bare(storePath.toStdString(), operators.at(2).toStdString(), synchronous);

    std::printf("\nstore: %lld products, %lld sales, %lld sold lines, %lld members (opened in %.1f s)\n",
                static_cast<long long>(bare.count("spxx")), static_cast<long long>(bare.count("posxsd")),
                static_cast<long long>(bare.count("lsxssp")), static_cast<long long>(bare.count("hyxx")), openSeconds);
    FigureTable::printHeader();
    FigureTable table(only);
    Scanner scanner(products);

    lb::Sale sale;
    sale.renumber();

    // The figures that only read come first, on the store as generated.
    table.run({QStringLiteral("today's sale number"), [&] { sale.renumber(); }, [&] { bare.saleNumber(); }});
    const QString now = lb::timeText(shopNow());
    for (const auto &shift : {std::pair{QStringLiteral("shift totals (open shift)"), morningOperator()},
                              std::pair{QStringLiteral("shift totals (never handed over)"), neverHandedOver()}}) {
        const QString who = shift.second;
        const std::string whoText = who.toStdString();
        // Before the running record the handover summed the detail rows; it now reads one row.
        table.run({shift.first + QStringLiteral(" from the detail rows"),
                   [&] { lb::shiftTotalsFromDetailRows(lb::Store::database(), who); }, [&] { bare.shiftTotals(whoText); }});
        table.run({shift.first, [&] { lb::totalShift(who, now); }, [&] { bare.shiftTotals(whoText); }});
    }
    table.run({QStringLiteral("catalogue placeholder fill-in (products named 商品)"), [&] { lb::placeholderProductIds(); },
               [&] { bare.placeholderProducts(); }});

    lb::CustomerDisplay display;
    QString displayPort;
    lb::ItemEntryHost host;
    host.showUnitPrice = [&](const QString &text) { display.show(displayPort, text, lb::CustomerDisplay::Kind::UnitPrice); };
    host.scalePort = [] { return QStringLiteral("无"); };
    host.weigh = [] { return lb::Weighing(); };
    host.offerNewProduct = [](const QString &) { return false; };
    lb::ItemEntry entry(sale, host);
    const auto emptyProgramSale = [&] {
        lb::Store::run(QStringLiteral("DELETE FROM posxssp WHERE czy = ?"), {lb::session().currentOperator});
        sale.reload(); // as the till does once a sale's lines have gone
    };

    // A sale grows to kLinesPerSale lines and starts again, on both sides.
    int programLines = 0, bareLines = 0;
    const auto scanCodes = [&](const QString &name, const std::function<QString()> &programCode,
                               const std::function<std::string()> &bareCode) {
        table.run({name,
                   [&] {
                       entry.enter(programCode());
                       ++programLines;
                   },
                   [&] {
                       bare.scan(bareCode());
                       ++bareLines;
                   },
                   [&] {
                       if (programLines >= kLinesPerSale) {
                           emptyProgramSale();
                           programLines = 0;
                       }
                   },
                   [&] {
                       if (bareLines >= kLinesPerSale) {
                           bare.emptySale();
                           bareLines = 0;
                       }
                   }});
    };
    const auto scanFigure = [&](const QString &name, const QString &port) {
        displayPort = port;
        scanCodes(
            name, [&] { return QString::fromStdString(scanner.next()); }, [&] { return scanner.next(); });
    };
    scanFigure(QStringLiteral("scan -> line (display port cannot be opened)"), home + QStringLiteral("/no-display"));

    displayPort = QStringLiteral("无");
    lb::PostingAmounts amounts;
    // A till of a shop server queues an entry with each sale, and its uploader reads and
    // marks the same store: neither the queue nor the server's state may slow the till.
    for (const Server state : {Server::None, Server::Up, Server::Stopped, Server::Hung}) {
        const ServerState serverState(state, server, storePath, bare);
        scanFigure(QStringLiteral("scan -> line (display port \"无\")") + ServerState::name(state), QStringLiteral("无"));
        table.run({QStringLiteral("posting a %1-line sale%2").arg(kLinesPerSale).arg(ServerState::name(state)),
                   [&] { lb::postSale(sale, amounts); }, [&] { bare.post(); },
                   [&] {
                       emptyProgramSale();
                       for (const std::string &code : scanner.next(kLinesPerSale))
                           entry.enter(QString::fromStdString(code));
                       amounts = {sale.totalText(),    sale.totalText(),    QStringLiteral("0"),
                                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
                   },
                   [&] {
                       bare.emptySale();
                       bare.fillSale(scanner.next(kLinesPerSale));
                   }});
        emptyProgramSale();
        programLines = 0;
    }

    // The shop's label rules are read once and kept: a label costs its reading alone.
    addShopLabelRules();
    LabelScanner labels;
    scanCodes(
        QStringLiteral("scan -> line (weight label, three shop rules)"), [&] { return labels.next(); },
        [&] {
            labels.next();
            return labels.scaleCode();
        });
    emptyProgramSale();

    lb::Store::close();
    QDir(home).removeRecursively();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    lbbench::FailingDialogs dialogs;
    lb::setDialogs(&dialogs);
    std::vector<int> sizes;
    QString only;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--only" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {50000, 1000000};
    lbtest::PgServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_shop: the shop server: %s\n", qPrintable(server.error()));
        return 1;
    }
    try {
        for (int products : sizes)
            benchShop(products, only, server);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_shop: %s\n", e.what());
        return 1;
    }
    return 0;
}
