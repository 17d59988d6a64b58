/*
 * Checks that master data changed on the server reaches tills that have already joined, without
 * losing a till's unsent sales. init puts a small shop on the server and joins the test's store to
 * it, so a test starts from equal data on both sides. It then changes the server and lets the
 * change come through a running ShopServerLink, watching its status text and the store's rows, or
 * through a single pull. shop_join.last_change is the till's mark of how far it has come.
 */
#include "master_tills.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "shop_server/shop_server_link.h"
#include "shop_server/upload_failure.h"

#include <QElapsedTimer>

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;
const QString kConnected = QStringLiteral("服务器：已连接");
const QString kProducts = QStringLiteral("SELECT id, spmc, sj, kc FROM spxx ORDER BY id");

} // namespace

// Master data coming down to joined tills: each server change reaches them, the counted
// columns keep this till's unsent sales, and a pull is whole or nothing.
class MasterPullTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    std::unique_ptr<TempStore> store_;

    // A link that finds changes by the server's notice alone (pollMs far away), or by
    // polling alone.
    std::unique_ptr<lb::ShopServerLink> startLink(const QString &storePath, int till, int masterPollMs = 600000)
    {
        lb::ServerSettings settings = settings_;
        settings.till = till;
        lb::UploadTimings timings = quickUploadTimings();
        timings.masterPollMs = masterPollMs;
        auto link = std::make_unique<lb::ShopServerLink>(settings, storePath, timings);
        link->start();
        return link;
    }
    QList<QStringList> products(const QString &storePath) { return tillRows(storePath, kProducts); }
    // Waits until the till's products are as expected; the milliseconds it took.
    qint64 msUntil(const QString &storePath, const QList<QStringList> &expected)
    {
        QElapsedTimer timer;
        timer.start();
        // A failing QTRY macro returns without a value, which a function returning qint64 cannot
        // do, so the lambda gives it a void function to return from. After a failure msUntil
        // therefore still returns the time spent.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(products(storePath), expected, kWaitMs); }();
        return timer.elapsed();
    }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void init()
    {
        // Brings the server back if the test before stopped it and failed before starting it
        // again.
        server_.restart();
        settings_ = server_.createShopDatabase();
        store_ = std::make_unique<TempStore>();
        setOutboxOrigin();
        server_.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (9)"));
        server_.shopExec(
            QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc) VALUES ('A', '甲', 3.5, 100), ('B', '乙', 2, 5)"));
        server_.shopExec(QStringLiteral("INSERT INTO hyxx (id, mc, ye, jf, zhje) VALUES ('0001', '张三', 10, 1, 50)"));
        server_.shopExec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (1, '管理员', '管理员', '')"));
        server_.shopExec(QStringLiteral("INSERT INTO prt (bt1, zk, jf, dayinji) VALUES ('本店', 1, 1, '无')"));
        // With the shop's data in place the till takes it instead of seeding. Tests count on this
        // start: A with stock 100, B with 5, and member 0001 with 10, 1 and 50.
        QCOMPARE(joinTill(settings_, store_->storePath()), lb::JoinOutcome::Joined);
    }

    void cleanup() { store_.reset(); }

    void aServerChangeReachesAJoinedTill_data()
    {
        QTest::addColumn<bool>("byNotice");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<QStringList>>("expected");
        const QList<QPair<const char *, bool>> ways{{"notice", true}, {"polling", false}};
        for (const auto &[way, byNotice] : ways) {
            QTest::addRow("an update, by %s", way)
                << byNotice << "UPDATE spxx SET spmc = '甲二', sj = 4.25 WHERE id = 'A'"
                << QList<QStringList>{{"A", "甲二", "4.25", "100"}, {"B", "乙", "2", "5"}};
            QTest::addRow("a deletion, by %s", way)
                << byNotice << "DELETE FROM spxx WHERE id = 'B'" << QList<QStringList>{{"A", "甲", "3.5", "100"}};
            QTest::addRow("a key renamed, by %s", way)
                << byNotice << "UPDATE spxx SET id = 'C' WHERE id = 'B'"
                << QList<QStringList>{{"A", "甲", "3.5", "100"}, {"C", "乙", "2", "5"}};
        }
    }

    void aServerChangeReachesAJoinedTill()
    {
        QFETCH(bool, byNotice);
        QFETCH(QString, change);
        QFETCH(QList<QStringList>, expected);
        // Without the lb_notify triggers the server sends no notice for these tables, which leaves
        // the poll every 300 ms to find the change. In the other case the poll is 10 minutes away,
        // far beyond the 30 second wait, so a change that arrives in time came by notice.
        if (!byNotice)
            for (const char *table : {"spxx", "hyxx", "hyjbxx", "ghsxx", "czy", "prt"})
                server_.shopExec(QStringLiteral("DROP TRIGGER lb_notify ON %1").arg(QLatin1String(table)));
        auto link = startLink(store_->storePath(), 1, byNotice ? 600000 : 300);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), kConnected, kWaitMs);
        server_.shopExec(change);
        qInfo("%s reached the till in %lld ms", QTest::currentDataTag(), msUntil(store_->storePath(), expected));
        QVERIFY(link->stop());
        // lb_removed belongs in the maximum because a deleted row is no longer in spxx; after the
        // deletion of B the highest number is there.
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT last_change FROM shop_join")),
                 server_.shopRows(
                     QStringLiteral("SELECT max(lb_change) FROM (SELECT lb_change FROM spxx UNION ALL "
                                    "SELECT lb_change FROM lb_removed UNION ALL SELECT lb_change FROM prt) c")));
    }

    // Till 1 sells; its entry's effect reaches the server and from there till 2.
    void aSaleOnOneTillReachesTheOther()
    {
        OtherTill other(QStringLiteral("ffffffffffffffffffffffffffffffff"));
        // The second till must join before its link starts, since a link pulls nothing for an
        // unjoined till, as the last test shows.
        QCOMPARE(joinTill(settings_, other.path()), lb::JoinOutcome::Joined);
        auto link = startLink(store_->storePath(), 1);
        auto otherLink = startLink(other.path(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(otherLink->status()->text(), kConnected, kWaitMs);
        // As the sale posting does: the stock and its entry in one transaction.
        TempStore::exec(QStringLiteral("UPDATE spxx SET kc = 98 WHERE id = 'A'"));
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "2", "7"}}));
        const QList<QStringList> expected{{"A", "甲", "3.5", "98"}, {"B", "乙", "2", "5"}};
        qInfo("a sale on till 1 reached till 2 in %lld ms", msUntil(other.path(), expected));
        QVERIFY(link->stop());
        QVERIFY(otherLink->stop());
        // Till 1 took the 2 off itself and the server did so from the entry: 100 - 2 = 98 on both.
        // A 96 here would mean that its own sale came back and was counted twice.
        QCOMPARE(products(store_->storePath()), expected);
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT kc::text FROM spxx WHERE id = 'A'")), (QList<QStringList>{{"98"}}));
    }

    void countedKeepThisTillsUnsentEntries_data()
    {
        QTest::addColumn<bool>("serverHoldsTheEntry");
        // Either way the sale counts once: from the entry still to send, or from the
        // server that applied it before the till marked it sent.
        QTest::newRow("entry not yet on the server") << false;
        QTest::newRow("entry applied but not marked sent") << true;
    }

    void countedKeepThisTillsUnsentEntries()
    {
        QFETCH(bool, serverHoldsTheEntry);
        // This till's sale of 3 A to member 0001: 2 points, 5 of stored value.
        TempStore::exec(QStringLiteral("UPDATE spxx SET kc = 97 WHERE id = 'A'"));
        // From 10, 1 and 50 the sale makes ye 10 + 2 = 12 and zhje 50 - 5 = 45, while jf is set to
        // the 2 points of this sale, not added to.
        TempStore::exec(QStringLiteral("UPDATE hyxx SET ye = 12, jf = 2, zhje = 45 WHERE id = '0001'"));
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "3", "10.5"}}, QStringLiteral("0001"), QStringLiteral("2"),
                             QStringLiteral("5")));
        // Another till's sale of 10 A, 3 points, 10 of stored value, counted on the server.
        server_.shopExec(QStringLiteral("UPDATE spxx SET kc = 90, spmc = '甲二' WHERE id = 'A'"));
        server_.shopExec(QStringLiteral("UPDATE hyxx SET ye = 13, jf = 3, zhje = 40 WHERE id = '0001'"));
        if (serverHoldsTheEntry) {
            // The server's state once it has this till's sale as well: 90 - 3 = 87, 13 + 2 = 15,
            // 40 - 5 = 35, and jf becomes 2.
            server_.shopExec(QStringLiteral("UPDATE spxx SET kc = 87 WHERE id = 'A'"));
            server_.shopExec(QStringLiteral("UPDATE hyxx SET ye = 15, jf = 2, zhje = 35 WHERE id = '0001'"));
            // Marks entry 1 of till 1 as applied although the till still has it queued. The pull
            // must notice this, or it would take the 3 off again and end at 84.
            server_.shopExec(QStringLiteral("INSERT INTO lb_applied (till, origin, entry) SELECT 1, origin, 1 FROM "
                                            "(VALUES ('0123456789abcdef0123456789abcdef')) o (origin)"));
        }
        // No link runs here, so the entry stays unsent. Both data rows must end alike: where the
        // server lacks the sale, the pull puts the unsent entry on top of the server's numbers, 90
        // - 3 = 87. The new name is taken from the server as it stands.
        pullOnce(settings_, store_->storePath());
        QCOMPARE(products(store_->storePath()), (QList<QStringList>{{"A", "甲二", "3.5", "87"}, {"B", "乙", "2", "5"}}));
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT ye, jf, zhje FROM hyxx")),
                 (QList<QStringList>{{"15", "2", "35"}}));
    }

    // The store's write lock waits for no server: while the pages come, the till writes
    // at once (a lock held across them would stall a sale for as long as the server is
    // slow), and a large pull lets it in between the parts it writes.
    void theTillWritesWhileThePagesCome()
    {
        // Two changed products and 40 new ones make the 42 rows the pull has to return, which is
        // five pages of ten or fewer.
        server_.shopExec(QStringLiteral("UPDATE spxx SET spmc = spmc || '二'"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc) SELECT 'P' || n, '丙' FROM generate_series(1, 40) n"));
        QSqlDatabase till = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("busy_till"));
        till.setDatabaseName(store_->storePath());
        QVERIFY(till.open());
        QSqlQuery write(till);
        // With no waiting time, a write that meets a lock fails at once, so a lock held by the
        // pull shows up as a failed write instead of a delay.
        QVERIFY(write.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        int writesWhileComing = 0;
        lb::CallWatchdog watchdog;
        lb::ServerConnection server(settings_, lb::UploadTimings(), watchdog);
        lb::MasterLocalStore local(store_->storePath());
        server.open();
        lb::MasterPullOptions options;
        options.pageRows = 10;
        options.rowsPerWrite = 10;
        int writesWhileWriting = 0;
        options.progress = [&](qint64 done, qint64 total) {
            if (done == total)
                return;
            for (const char *sql : {"BEGIN IMMEDIATE", "UPDATE hyxx SET jf = jf + 1", "COMMIT"})
                QVERIFY2(write.exec(QString::fromLatin1(sql)), qPrintable(write.lastError().text()));
            // Each row counts once when it comes and once when it is written, so the total is 84
            // and the first half is the download. Reports at 10, 20, 30 and 40 lie below 42, which
            // gives the four writes asked for below.
            ++(done < total / 2 ? writesWhileComing : writesWhileWriting);
        };
        QCOMPARE(lb::pullMasterChanges(server, local, settings_.till, options), 42);
        QVERIFY(writesWhileComing >= 4);
        // A pull larger than rowsPerWrite lets the till in between its parts too.
        QVERIFY(writesWhileWriting >= 3);
        QCOMPARE(tillRows(store_->storePath(),
                          QStringLiteral("SELECT count(*) FROM spxx WHERE spmc LIKE '%二' OR spmc = '丙'")),
                 (QList<QStringList>{{"42"}}));
        // The query and the handle must let go of the connection before removeDatabase, or Qt
        // warns that it is still in use.
        write = QSqlQuery();
        till.close();
        till = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("busy_till"));
    }

    // A payment method named on the server (by another till) reaches this one: added,
    // switched off, removed.
    void paymentMethodsComeDown()
    {
        const QString sql = QStringLiteral("SELECT id, mc, enabled, code_prefixes, code_lengths FROM payment_method");
        server_.shopExec(QStringLiteral("INSERT INTO payment_method (id, mc, sort_order, code_prefixes, code_lengths)"
                                        " VALUES (1, '微信', 1, '10-15', '18'), (2, '代金券', 2, '', '')"));
        pullOnce(settings_, store_->storePath());
        QCOMPARE(tillRows(store_->storePath(), sql + QStringLiteral(" ORDER BY id")),
                 (QList<QStringList>{{"1", "微信", "1", "10-15", "18"}, {"2", "代金券", "1", "", ""}}));
        server_.shopExec(QStringLiteral("UPDATE payment_method SET enabled = 0 WHERE id = 1"));
        server_.shopExec(QStringLiteral("DELETE FROM payment_method WHERE id = 2"));
        pullOnce(settings_, store_->storePath());
        QCOMPARE(tillRows(store_->storePath(), sql), (QList<QStringList>{{"1", "微信", "0", "10-15", "18"}}));
    }

    // A pull cut short after some tables applies none of them, and the next takes all.
    void aFailedPullChangesNothing()
    {
        // Selecting from three tables without a condition gives all their columns in one result: 2
        // products times 1 member times 1 shop_join row. It thus covers the till's mark as well as
        // the data.
        const QList<QStringList> before =
            tillRows(store_->storePath(), QStringLiteral("SELECT * FROM spxx, hyxx, shop_join"));
        server_.shopExec(QStringLiteral("UPDATE spxx SET spmc = '甲二' WHERE id = 'A'"));
        server_.shopExec(QStringLiteral("UPDATE hyxx SET mc = '李四'"));
        // With the column renamed the member query fails, while the changed product can still be
        // read, so the pull breaks off partway.
        server_.shopExec(QStringLiteral("ALTER TABLE hyxx RENAME COLUMN mc TO mc_away"));
        QVERIFY_THROWS_EXCEPTION(lb::UploadFailure, pullOnce(settings_, store_->storePath()));
        QCOMPARE(tillRows(store_->storePath(), QStringLiteral("SELECT * FROM spxx, hyxx, shop_join")), before);

        server_.shopExec(QStringLiteral("ALTER TABLE hyxx RENAME COLUMN mc_away TO mc"));
        // Both changes must still come, which needs the failed pull to have left last_change where
        // it was.
        pullOnce(settings_, store_->storePath());
        QCOMPARE(tillRows(store_->storePath(),
                          QStringLiteral("SELECT spxx.spmc, hyxx.mc FROM spxx, hyxx WHERE spxx.id = 'A'")),
                 (QList<QStringList>{{"甲二", "李四"}}));
    }

    // The server away and back: the link connects again and listens again.
    void aTillCatchesUpAfterTheServerRestarts()
    {
        auto link = startLink(store_->storePath(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), kConnected, kWaitMs);
        server_.stop();
        // Seeing the loss first matters: the connected text of the old connection could otherwise
        // satisfy the next wait before the link has noticed anything.
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().startsWith(QStringLiteral("服务器：未连接")), kWaitMs);
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), kConnected, kWaitMs);
        // The poll is 10 minutes away for this link, so an arrival within the wait points to the
        // notices being heard again.
        server_.shopExec(QStringLiteral("UPDATE spxx SET spmc = '甲二' WHERE id = 'A'"));
        qInfo("a change after the restart reached the till in %lld ms",
              msUntil(store_->storePath(), {{"A", "甲二", "3.5", "100"}, {"B", "乙", "2", "5"}}));
        QVERIFY(link->stop());
    }

    void anUnjoinedTillUploadsAndPullsNothing()
    {
        TempStore::exec(QStringLiteral("DELETE FROM shop_join"));
        const QList<QStringList> before = products(store_->storePath());
        auto link = startLink(store_->storePath(), 1, 100);
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "2", "7"}}));
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        server_.shopExec(QStringLiteral("UPDATE spxx SET spmc = '甲二' WHERE id = 'A'"));
        // That nothing happens cannot be waited for, so the test gives it a second, about ten
        // polls at 100 ms.
        QTest::qWait(1000);
        QVERIFY(link->stop());
        // The server now has a new name for A and a stock reduced by the uploaded sale; the till
        // must show neither.
        QCOMPARE(products(store_->storePath()), before);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM shop_join")).toInt(), 0);
    }
};

QTEST_MAIN(MasterPullTest)
#include "tst_master_pull.moc"
