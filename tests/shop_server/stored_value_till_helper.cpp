// One till of the two-till stored value test: spends card 8001's stored value at settling
// and tops it up now and then, through the program's own sale posting and top-up against
// the shop server, with the uploader running beside; then drains its outbox.
//   shop_server_stored_value_till_helper HOME TILL HOST PORT DATABASE ROUNDS
// Prints "refused N" (spends the server found no balance for, then paid in cash). Any
// other box ends it with exit code 1.
#include "till_home.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "checkout/sale_posting.h"
#include "members/member_top_up.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/outbox.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <random>

namespace {

const QString kCard = QStringLiteral("8001");
const QString kNotEnough = QStringLiteral("您的储值卡余额不足！");

int fail(const lbtest::ScriptedDialogs &dialogs, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(dialogs.shown.join(u'\n')));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    lbtest::ScriptedDialogs dialogs;
    const QString storePath = lbtest::openTillHome(args.at(1));
    if (storePath.isEmpty())
        return 1;
    lbtest::TempStore::addProduct(QStringLiteral("P"), QStringLiteral("商品"), QStringLiteral("10"));
    lbtest::TempStore::addMember(kCard, QStringLiteral("会员"), QStringLiteral("139"), QString(), QStringLiteral("0"));
    lbtest::TempStore::exec(QStringLiteral("INSERT INTO shop_join (last_change) VALUES (0)"));
    lb::setOutboxEnabled(true);

    const lb::ServerSettings settings = lbtest::tillServerSettings(args);
    lb::setWindowServer(std::make_unique<lb::WindowServer>(settings));
    lb::ShopServerLink link(settings, storePath, lbtest::quickUploadTimings());
    link.start();

    lb::Sale sale;
    lb::ItemEntryHost host = lbtest::quietItemEntryHost();
    lb::ItemEntry entry(sale, host);
    std::mt19937 random(settings.till * 7919);

    int refused = 0;
    const int rounds = args.at(6).toInt();
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::processEvents();
        if (round % 7 == 3) {
            lb::TopUpOutcome topUp;
            if (!lb::runAction([&] { topUp = lb::topUpMember(kCard, QStringLiteral("5"), QStringLiteral("5")); })
                || !topUp.done)
                return fail(dialogs, "top-up");
            continue;
        }
        lb::SelectedMember member;
        member.attached = true;
        member.cardNumber = kCard;
        member.name = QStringLiteral("会员");
        sale.setMember(member);
        const QString stored = QString::number(1 + random() % 10);
        const QString cash = QString::number(10 - stored.toInt());
        const bool posted = lb::runAction([&] {
            sale.ensureUnpostedNumber();
            entry.enter(QStringLiteral("P"));
            lb::postSale(sale, {QStringLiteral("10"), cash, QStringLiteral("0"), stored, QStringLiteral("0"),
                                QStringLiteral("0")});
        });
        if (posted)
            continue;
        if (dialogs.shown.size() != 1 || dialogs.shown.first() != kNotEnough)
            return fail(dialogs, "sale");
        dialogs.clear();
        ++refused;
        // The cashier takes cash for the same sale.
        if (!lb::runAction([&] {
                lb::postSale(sale, {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                                    QStringLiteral("0"), QStringLiteral("0")});
            }))
            return fail(dialogs, "cash sale");
    }

    QElapsedTimer waited;
    waited.start();
    while (lbtest::pendingEntries() > 0 && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    if (!link.stop() || lbtest::pendingEntries() > 0)
        return fail(dialogs, "upload");
    std::printf("refused %d\n", refused);
    return 0;
}
