// One till of the soak tests: sells through the program's own item entry and sale posting
// into its own store, and runs the shop server uploader beside.
//   shop_server_till_helper HOME TILL HOST PORT DATABASE sell|drain [shop]
// sell: posts sales until killed; drain: posts nothing, ends once every entry is sent.
// shop: a till of a shop as the program starts one (its window server, the master write
// gate, the join, its unclaimed stored value returned): its products and members come
// from the server; some sales are paid partly with a member's stored value (a refusal is
// then paid in cash) and now and then a member is topped up; the back office's lists stay
// open beside it.
#include "master_tills.h"
#include "till_home.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"

#include "checkout/sale_posting.h"
#include "core/action_error.h"
#include "core/session.h"
#include "members/member_list.h"
#include "members/member_top_up.h"
#include "products/product_list_model.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/stored_value.h"
#include "shop_server/upload_failure.h"
#include "shop_server/window_server.h"
#include "store/outbox.h"
#include "store/shop_join.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// The shop's products, alike in every till's store.
void prepareStore(bool shop)
{
    for (int i = 0; i < 20 && !shop; ++i)
        lb::Store::run(QStringLiteral(
                           "INSERT OR IGNORE INTO spxx (id, spmc, lbid, dw, sj, cbj, kc) VALUES (?, ?, 1, '个', ?, 0, 0)"),
                       {QStringLiteral("P%1").arg(i), QStringLiteral("商品%1").arg(i),
                        QStringLiteral("%1.%2").arg(1 + i).arg(i % 10)});
    // A sale cut short by a kill is started again.
    lb::Store::run(QStringLiteral("DELETE FROM posxssp WHERE czy = ?"), {lb::session().currentOperator});
}

// What the program does at start for a till of a shop, without the joining window: tried
// again until the server lets the store join.
void startAsTillOfShop(const lb::ServerSettings &settings, const QString &storePath)
{
    lb::setWindowServer(std::make_unique<lb::WindowServer>(settings));
    lb::installServerFirstWrites();
    while (!lb::joinedShopChange()) {
        try {
            lbtest::joinTill(settings, storePath);
        } catch (const lb::UploadFailure &failure) {
            std::fprintf(stderr, "join: %s\n", qPrintable(failure.text));
            QThread::msleep(200);
        }
    }
    lb::runAction([] { lb::returnUnclaimedStoredValue(*lb::windowServer()); });
}

// Boxes a till of a shop meets in the course of selling: a product the server removed is
// new to the till (the cashier does not add it), a stored-value payment refused.
bool expectedBox(const QString &text)
{
    static const QStringList expected{QStringLiteral("这是新商品,确定要添加吗？"), QStringLiteral("您的储值卡余额不足！"),
                                      QStringLiteral("商店服务器未连接，不能使用储值卡付款，请改收现金或银行卡。")};
    return expected.contains(text);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7 && !(args.size() == 8 && args.at(7) == QLatin1String("shop")))
        return 2;
    const bool shop = args.size() == 8;
    // Any other box (a failed posting) ends the run: the soak test then sees the exit code.
    lbtest::ScriptedDialogs dialogs;
    const QString storePath = lbtest::openTillHome(args.at(1));
    if (storePath.isEmpty())
        return 1;
    prepareStore(shop);
    lb::setOutboxEnabled(true);

    const lb::ServerSettings settings = lbtest::tillServerSettings(args);
    if (shop)
        startAsTillOfShop(settings, storePath);
    lb::ShopServerLink link(settings, storePath, lbtest::quickUploadTimings());
    link.start();

    lb::Sale sale;
    lb::ItemEntryHost host = lbtest::quietItemEntryHost();
    lb::ItemEntry entry(sale, host);
    std::mt19937 random(settings.till * 7919 + quint32(QCoreApplication::applicationPid()));

    const auto payInCash = [&] {
        lb::postSale(sale, {sale.totalText(), sale.totalText(), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0")});
    };
    // A member of the shop, as the till's store holds them now.
    const auto anyMember = [&] {
        const QList<QStringList> members =
            lbtest::tillRows(storePath, QStringLiteral("SELECT id, mc FROM hyxx ORDER BY id"));
        return members.value(int(random() % quint32(std::max<qsizetype>(members.size(), 1))));
    };
    const auto sellOrTopUp = [&] {
        if (shop && random() % 10 == 0) {
            const QStringList member = anyMember();
            const lb::TopUpOutcome topUp = lb::topUpMember(member.value(0), QStringLiteral("20"), QStringLiteral("20"));
            if (!topUp.done && topUp.refusal != QStringLiteral("商店服务器未连接，不能充值。"))
                throw lb::ActionError(topUp.refusal);
            return;
        }
        sale.ensureUnpostedNumber();
        const bool withStoredValue = shop && random() % 3 == 0;
        if (withStoredValue) {
            const QStringList member = anyMember();
            lb::SelectedMember selected;
            selected.attached = true;
            selected.cardNumber = member.value(0);
            selected.name = member.value(1);
            sale.setMember(selected);
        }
        const int lines = 1 + int(random() % 8);
        for (int i = 0; i < lines; ++i)
            entry.enter(QStringLiteral("P%1").arg(random() % 20));
        const lb::Decimal due = lb::Decimal::parseOrZero(sale.totalText());
        const lb::Decimal stored = std::min(due, lb::Decimal(1 + int(random() % 30)));
        if (!withStoredValue || stored.sign() <= 0)
            return payInCash();
        lb::postSale(sale, {sale.totalText(), (due - stored).toPlainText(), QStringLiteral("0"), stored.toPlainText(),
                            QStringLiteral("0"), QStringLiteral("0")});
    };

    // The back office open beside the till, as a shop leaves it: 商品管理 and the member
    // list follow the pulls, and the sold lines are listed again now and then and scrolled.
    lb::ProductListModel products;
    lb::MemberList members;
    lb::QueryModel soldLines(
        {{QStringLiteral("xsid"), QStringLiteral("销售单号")}, {QStringLiteral("sl"), QStringLiteral("数量")}});
    QTimer backOffice;
    if (shop) {
        lb::runAction([&] {
            products.search(QString());
            members.search(QString());
        });
        QObject::connect(&backOffice, &QTimer::timeout, [&] {
            lb::runAction([&] { soldLines.load(QStringLiteral("SELECT xsid, sl FROM lsxssp")); });
            soldLines.fetchMore();
        });
        backOffice.start(700);
    }

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (args.at(6) == QLatin1String("drain")) {
            if (lbtest::pendingEntries() == 0 && link.stop())
                app.exit(0);
            return;
        }
        bool posted = lb::runAction(sellOrTopUp);
        if (shop && std::all_of(dialogs.shown.cbegin(), dialogs.shown.cend(), expectedBox)) {
            dialogs.clear();
            // The cashier takes cash for the sale the card did not pay.
            posted = posted || lb::runAction(payInCash);
        }
        if (!posted || !dialogs.shown.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(dialogs.shown.join(u'\n')));
            app.exit(1);
        }
    });
    tick.start(args.at(6) == QLatin1String("drain") ? 100 : 20);
    return app.exec();
}
