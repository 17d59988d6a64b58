#pragma once

// A shop server and this test's store, set up anew for each test function: the tests of
// what a till's records carry up and of master data shared between tills.

#include "master_tills.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "core/session.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/master_write_gate.h"
#include "store/outbox.h"

#include <QtTest>

#include <memory>

namespace lbtest {

constexpr int kShopWaitMs = 30000;

class ShopFixture {
public:
    PgServer server;
    lb::ServerSettings settings;
    std::unique_ptr<TempStore> store;

    // For initTestCase.
    bool start() { return server.start(); }

    // An empty shop database and a new store of this till, its entries queued as it posts.
    void setUp()
    {
        server.restart();
        settings = server.createShopDatabase();
        store = std::make_unique<TempStore>();
        setOutboxOrigin();
        lb::session().currentOperator = QStringLiteral("收银员1");
    }

    // setUp, then a shop with product 12, its administrator and settings, which this till
    // joins: master data then goes server-first, as on a joined till.
    lb::JoinOutcome setUpJoined()
    {
        setUp();
        server.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (9)"));
        server.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc, zk) VALUES ('12', '苹果', 5, 100, 1)"));
        server.shopExec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (1, '管理员', '管理员', '')"));
        server.shopExec(QStringLiteral("INSERT INTO prt (bt1, zk, jf, dayinji) VALUES ('本店', 1, 1, '无')"));
        return joinTill(settings, store->storePath());
    }

    void tearDown()
    {
        lb::setOutboxEnabled(false);
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        store.reset();
    }

    // The link of a till's store under the given till number (this store's by default).
    std::unique_ptr<lb::ShopServerLink> startLink(const QString &storePath = {}, int till = 0)
    {
        lb::ServerSettings linked = settings;
        if (till)
            linked.till = till;
        auto link = std::make_unique<lb::ShopServerLink>(linked, storePath.isEmpty() ? store->storePath() : storePath,
                                                         quickUploadTimings());
        link->start();
        return link;
    }

    // Every entry this store holds sent, then the link stopped.
    void sendAll()
    {
        auto link = startLink();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kShopWaitMs);
        QVERIFY(link->stop());
    }

    // This till's windows write master data through the server, as a joined till's do.
    void writeThroughTheServer()
    {
        lb::setWindowServer(std::make_unique<lb::WindowServer>(settings, quickUploadTimings()));
        lb::installServerFirstWrites();
    }
};

} // namespace lbtest
