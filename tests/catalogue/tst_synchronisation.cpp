/*
 * Checks how the program connects to the product catalogue, once at login and once for the till,
 * and what the till's synchronisation exchanges with it. The synchronisation first uploads the
 * products queued in spxx2 and empties that queue, then fills in stored products that still carry
 * the placeholder name; a failure ends it there. Its outcome comes back as a status text, while
 * the login reports trouble in a box. Both read the server setting from the store's home folder,
 * so a test calls useServer() before either of them.
 */
#include "catalogue/catalogue_entry.h"
#include "catalogue/catalogue_server.h"
#include "core/session.h"
#include "store/store.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QDir>

#include <QTest>
#include <memory>

using lbtest::TempStore;

namespace {
// Shown in a box at login, whereas the two texts below are returned by synchroniseCatalogue() and
// never shown by it in a box.
const QString kUnreachable = QStringLiteral("网络不通，您将失去商品自动更新功能，请联系管理员！");
const QString kConnected = QStringLiteral("网络连接：正常");
const QString kBroken = QStringLiteral("网络连接：断开");
} // namespace

class SynchronisationTest : public QObject {
    Q_OBJECT

    lbtest::PgServer server_;
    std::unique_ptr<TempStore> store_;
    std::unique_ptr<lbtest::ScriptedDialogs> dialogs_;

    // Puts a product into the upload queue with fixed category, unit, specification and maker, so
    // tests differ only in code, name and price.
    void queue(const QString &id, const QString &name, const QString &price)
    {
        TempStore::exec(
            QStringLiteral(
                "INSERT INTO spxx2 (id, lbid, spmc, dw, ggxh, sj, sccs) VALUES (?, 3, ?, '瓶', '500ml', ?, '杭州')"),
            {id, name, lb::Decimal::parseOrZero(price).toVariant()});
    }
    void useServer(const QString &connectionText) { lbtest::writeCatalogueSetting(store_->home(), connectionText); }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }
    void cleanupTestCase() { server_.stop(); }

    void init()
    {
        // Login sets this global flag to "N" when it gets no connection, which would keep the next
        // test's synchronisation from running.
        lb::session().catalogueFlag.clear();
        server_.resetTables();
        store_ = std::make_unique<TempStore>();
        dialogs_ = std::make_unique<lbtest::ScriptedDialogs>();
    }
    void cleanup()
    {
        // Connections outlive a test unless closed here; the next test could otherwise find one
        // already open to another server.
        lb::closeCatalogueConnections();
        dialogs_.reset();
        store_.reset();
    }

    // An installation without a catalogue is a normal case: the flag becomes "N" and the cashier
    // isn't bothered with a message.
    void loginWithoutSettingIsSilent()
    {
        lb::attemptCatalogueConnectionAtLogin();
        QCOMPARE(lb::session().catalogueFlag, QStringLiteral("N"));
        QVERIFY(dialogs_->shown.isEmpty());
        QVERIFY(!lb::loginCatalogue().isOpen());
    }

    void loginReachesServer()
    {
        useServer(server_.connectionText());
        lb::attemptCatalogueConnectionAtLogin();
        QVERIFY(lb::session().catalogueInUse());
        QVERIFY(dialogs_->shown.isEmpty());
        QVERIFY(lb::loginCatalogue().isOpen());
    }

    // The failure is reported once, and the flag "N" then keeps the later synchronisation from
    // trying again.
    void loginToUnreachableServerWarnsOnce()
    {
        useServer(lbtest::PgServer::unreachableConnectionText());
        lb::attemptCatalogueConnectionAtLogin();
        QCOMPARE(dialogs_->shown, QStringList{kUnreachable});
        QCOMPARE(lb::session().catalogueFlag, QStringLiteral("N"));
        QVERIFY(!lb::loginCatalogue().isOpen());
    }

    // The server would answer, yet a setting file that other users may read is refused. The
    // message names the file and the command that puts it right.
    void loginRefusesSettingOthersMayRead()
    {
        lbtest::writeCatalogueSetting(store_->home(), server_.connectionText(), false);
        lb::attemptCatalogueConnectionAtLogin();
        QCOMPARE(lb::session().catalogueFlag, QStringLiteral("N"));
        QVERIFY(!lb::loginCatalogue().isOpen());
        QCOMPARE(dialogs_->shown.size(), 1);
        const QString text = dialogs_->shown.first();
        QVERIFY2(text.contains(QDir(store_->home()).filePath(QStringLiteral("install.ini"))), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("chmod 600")));
        // The message may name the file but must not repeat the password from the connection text.
        QVERIFY(!text.contains(QStringLiteral("Pwd=")));
    }

    // Either condition is enough: the flag "N" although a server is configured, or no server
    // although the flag is empty.
    void notInUse_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("configured");
        QTest::newRow("flag N") << "N" << true;
        QTest::newRow("nothing configured") << "" << false;
    }
    void notInUse()
    {
        QFETCH(QString, flag);
        QFETCH(bool, configured);
        if (configured)
            useServer(server_.connectionText());
        lb::session().catalogueFlag = flag;
        queue(QStringLiteral("6900000000001"), QStringLiteral("矿泉水"), QStringLiteral("2"));
        // An empty status means that nothing was attempted, as opposed to a broken connection. The
        // queued product stays for a later run.
        QCOMPARE(lb::synchroniseCatalogue(), QString());
        QVERIFY(!lb::tillCatalogue().isOpen());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx2")).toInt(), 1);
        QVERIFY(server_.rows(QStringLiteral("SELECT * FROM lb_upsp")).isEmpty());
    }

    void nothingToExchange()
    {
        useServer(server_.connectionText());
        // This product has a real name, so the synchronisation must leave it alone.
        TempStore::addProduct(QStringLiteral("6900000000009"), QStringLiteral("面包"), QStringLiteral("5"));
        QCOMPARE(lb::synchroniseCatalogue(), kConnected);
        QVERIFY(lb::tillCatalogue().isOpen());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx")).toString(), QStringLiteral("面包"));
    }

    void uploadsQueueThenEmptiesIt()
    {
        useServer(server_.connectionText());
        queue(QStringLiteral("6900000000001"), QStringLiteral("矿泉水"), QStringLiteral("2.35"));
        queue(QStringLiteral("6900000000002"), QStringLiteral("绿茶"), QStringLiteral("3"));
        QCOMPARE(lb::synchroniseCatalogue(), kConnected);
        // The server's columns have other names: id arrives as txm, ggxh as gg, sccs as scd and sj
        // as sj1.
        const QList<QStringList> sent =
            server_.rows(QStringLiteral("SELECT txm, spmc, dw, gg, scd, sj1 FROM lb_upsp ORDER BY txm"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0), (QStringList{"6900000000001", "矿泉水", "瓶", "500ml", "杭州", "2.35"}));
        QCOMPARE(sent.at(1).first(), QStringLiteral("6900000000002"));
        // Compared as a number, because the server may return 3 with decimals.
        QCOMPARE(lb::Decimal::parseOrZero(sent.at(1).last()), lb::Decimal(3));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx2")).toInt(), 0);
    }

    // Without its target table the upload fails although the server is reachable. Both queued
    // products must survive, since the queue is the only record of what is still to be sent.
    void failedUploadKeepsQueue()
    {
        useServer(server_.connectionText());
        server_.exec(QStringLiteral("DROP TABLE lb_upsp"));
        // Would give the placeholder product below the name 饼干 if the fill-in step ran, so an
        // unchanged name proves that it didn't.
        server_.exec(QStringLiteral("INSERT INTO lb_sptxm VALUES ('6900000000007', '饼干', '', '包', '')"));
        TempStore::addProduct(QStringLiteral("6900000000007"), QStringLiteral("商品"), QStringLiteral("4"));
        queue(QStringLiteral("6900000000001"), QStringLiteral("矿泉水"), QStringLiteral("2"));
        queue(QStringLiteral("6900000000002"), QStringLiteral("绿茶"), QStringLiteral("3"));
        QCOMPARE(lb::synchroniseCatalogue(), kBroken);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx2")).toInt(), 2);
        // The steps after the failure are skipped.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx")).toString(), QStringLiteral("商品"));
        QVERIFY(dialogs_->shown.isEmpty());
    }

    // The same unreachable server that brings up a box at login only yields a status text here,
    // and the queue is kept.
    void unreachableServerBreaksSilently()
    {
        useServer(lbtest::PgServer::unreachableConnectionText());
        queue(QStringLiteral("6900000000001"), QStringLiteral("矿泉水"), QStringLiteral("2"));
        QCOMPARE(lb::synchroniseCatalogue(), kBroken);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx2")).toInt(), 1);
        QVERIFY(dialogs_->shown.isEmpty());
    }

    // Only a product named exactly 商品 that the catalogue knows is filled in. The first one
    // qualifies; the second is unknown there, and the third is known but its name 商品A is not the
    // placeholder.
    void fillsInPlaceholders()
    {
        useServer(server_.connectionText());
        server_.exec(QStringLiteral("INSERT INTO lb_sptxm VALUES (?, ?, ?, ?, ?)"),
                     {"6900000000011", "酸奶", "200g", "盒", "内蒙古"});
        server_.exec(QStringLiteral("INSERT INTO lb_sptxm VALUES (?, ?, ?, ?, ?)"),
                     {"6900000000013", "薯片", "80g", "袋", "上海"});
        TempStore::addProduct(QStringLiteral("6900000000011"), QStringLiteral("商品"), QStringLiteral("6"));
        TempStore::addProduct(QStringLiteral("6900000000012"), QStringLiteral("商品"), QStringLiteral("6"));
        TempStore::addProduct(QStringLiteral("6900000000013"), QStringLiteral("商品A"), QStringLiteral("6"));
        QCOMPARE(lb::synchroniseCatalogue(), kConnected);

        auto product = [](const char *id) {
            QSqlQuery q = lb::Store::run(QStringLiteral("SELECT spmc, ggxh, dw, sccs FROM spxx WHERE id = ?"),
                                         {QString::fromLatin1(id)});
            // If the product were missing, the values would read as empty strings and the
            // comparison would fail.
            q.next();
            return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        };
        QCOMPARE(product("6900000000011"), (QStringList{"酸奶", "200g", "盒", "内蒙古"}));
        QCOMPARE(product("6900000000012"), (QStringList{"商品", "", "个", ""}));
        QCOMPARE(product("6900000000013"), (QStringList{"商品A", "", "个", ""}));
    }
};

// No widgets are created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(SynchronisationTest)
#include "tst_synchronisation.moc"
