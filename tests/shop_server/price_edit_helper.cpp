// One till of the lost-update test: joins the shop, reads the product list, holds an edit
// of one product's price, waits for the go file, then saves it through 商品管理's own path.
//   shop_server_price_edit_helper HOME TILL HOST PORT DATABASE PRODUCT PRICE GOFILE
// Prints "ready" once the edit is held, then "saved" or the refusal a person is shown.
#include "master_tills.h"
#include "till_home.h"

#include "support/pg_server.h"
#include "support/scripted_dialogs.h"

#include "core/action_error.h"
#include "products/product_list_model.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/window_server.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9)
        return 2;
    lbtest::ScriptedDialogs dialogs;
    const QString storePath = lbtest::openTillHome(args.at(1));
    if (storePath.isEmpty())
        return 1;
    const lb::ServerSettings settings = lbtest::tillServerSettings(args);
    if (lbtest::joinTill(settings, storePath) != lb::JoinOutcome::Joined)
        return 3;
    lb::setWindowServer(std::make_unique<lb::WindowServer>(settings, lbtest::quickUploadTimings()));
    lb::installServerFirstWrites();

    lb::ProductListModel products;
    lb::runAction([&] { products.search(args.at(6)); });
    if (products.recordCount() != 1 || !products.setData(products.index(0, 3), args.at(7)))
        return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(args.at(8)))
        QThread::msleep(1);
    const bool saved = lb::runAction([&] { products.changes().write(); });
    std::printf("%s\n", saved ? "saved" : qPrintable(dialogs.shown.value(0)));
    std::fflush(stdout);
    lb::removeMasterWriteGate();
    lb::setWindowServer(nullptr);
    lb::Store::close();
    return 0;
}
