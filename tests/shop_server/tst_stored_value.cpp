// A member's stored value spent and topped up against the shop server: taken there before
// the till posts, linked by the entry's upload, returned when no posting claimed it, and
// never spent twice by two tills at once.
#include "../checkout/checkout_fixture.h"
#include "support/outbox_entries.h"
#include "support/pg_server.h"

#include "checkout/sale_returns.h"
#include "core/action_error.h"
#include "members/member_top_up.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/stored_value.h"
#include "shop_server/window_server.h"
#include "store/outbox.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

using checkouttest::Checkout;
using lbtest::TempStore;

namespace {

// An upper limit for the polled waits: they end as soon as the condition holds, so a passing run
// doesn't spend these 30 seconds.
constexpr int kWaitMs = 30000;
const QString kCard = QStringLiteral("8001");
// Fixed so that the tests can name the origin in the rows they expect. It also serves as a
// well-formed key where another part of a stored value is meant to be refused.
const QString kOrigin = QStringLiteral("0123456789abcdef0123456789abcdef");

// The cashier's steps for an 80 sale: 30 from the card, 50 in cash, settled.
void payThirtyStored(Checkout &till)
{
    till.type("Edit7", QStringLiteral("30"));
    till.type("Edit1", QStringLiteral("50"));
    till.press(Qt::Key_Return);
    // The reply must be queued before the Return that settles, because the password is asked for
    // while that key press is still being handled.
    till.boxes.inputs.enqueue({true, QString()}); // the card has no password
    till.press(Qt::Key_Return);
}

// A picture of the till's own tables as text. Taken before and after a refused action, two equal
// pictures show that no sale, top-up, stock, balance or outbox row was written.
QStringList localRows()
{
    QStringList all;
    for (const char *table : {"posxssp", "posxsd", "lsxssp", "czxf", "spxx", "hyxx", "outbox"})
        all << TempStore::rows(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).join(QStringLiteral(" | "));
    return all;
}

// The entry queued last, by highest id. With no row, or a payload that is not JSON, the object is
// empty, so a test's comparison fails instead of crashing.
QJsonObject lastEntry()
{
    return QJsonDocument::fromJson(
               TempStore::scalar(QStringLiteral("SELECT payload FROM outbox ORDER BY id DESC LIMIT 1")).toString().toUtf8())
        .object();
}

} // namespace

// Each test plays one till: its store is a temporary local database, its shop a database on a real
// server. Tests act through the checkout or the posting functions, compare both sides, then run
// upload() to see what the entry does on arrival. The server is shared by the tests; the shop
// database is made again for each.
class StoredValueTest : public QObject {
    Q_OBJECT

private:
    lbtest::PgServer server_;
    // Names the current test's database, so it is replaced in init(). Tests that need a second
    // till copy it and change the till number in the copy.
    lb::ServerSettings settings_;

    // The first column of the first row. value() gives an empty string when there is no row, so a
    // missing row fails the comparison and doesn't stop the program.
    QString figure(const QString &sql) { return server_.shopRows(sql).value(0).value(0); }
    // The balance is compared as text, so its decimals count: the tests use whole amounts and
    // expect "70", which "70.00" would not match.
    QString serverBalance() { return figure(QStringLiteral("SELECT zhje::text FROM hyxx WHERE id = '8001'")); }

    // This till's store joined to the shop, with the card on the server holding `balance`.
    void joinStore(const QString &balance)
    {
        // Joins the store by giving it a known origin and a shop_join row; deleting that row is
        // how a test unjoins it. The product gets a server row with stock 0, so a later stock
        // figure is simply what the uploads added or took.
        lbtest::setOutboxOrigin(kOrigin);
        TempStore::exec(QStringLiteral("INSERT INTO shop_join (last_change) VALUES (0)"));
        server_.shopExec(QStringLiteral("INSERT INTO hyxx (id, mc, zhje) VALUES ('8001', '会员', ?::numeric)"), {balance});
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, kc) VALUES ('1', 0)"));
    }

    // An 80 sale in the checkout: the card holds 100 in the till's store.
    void prepareSale(Checkout &till, const QString &serverBalance)
    {
        // Only the server's balance varies, while the till's own copy of the card stays at 100.
        // With 20 on the server the till still believes 30 can be paid, so the refusal has to come
        // from the server. The checkout must already exist, as its store is the one filled here.
        joinStore(serverBalance);
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("80"));
        TempStore::addMember(kCard, QStringLiteral("会员8001"), QStringLiteral("139"), QString(), QStringLiteral("100"));
        Checkout::addLine(QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("1"));
        till.attachMember(kCard, QStringLiteral("100"));
    }

    void upload(const QString &storePath)
    {
        // Runs a link just long enough to empty the outbox, then requires it to stop properly. The
        // checks here return from this helper alone: after a failure the calling test goes on, so
        // its later comparisons may fail as well.
        lb::ShopServerLink link(settings_, storePath, lbtest::quickUploadTimings());
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(lbtest::pendingEntries(), 0, kWaitMs);
        QVERIFY(link.stop());
    }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void init()
    {
        // A test that failed halfway may have left the server stopped, so it is brought up before
        // the database is made. The window server comes after that, because it is built from the
        // new database's settings.
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        settings_ = server_.createShopDatabase(QStringLiteral("stored"));
        lb::setWindowServer(std::make_unique<lb::WindowServer>(settings_));
        lb::setOutboxEnabled(true);
    }

    void cleanup()
    {
        // The window server and the outbox switch belong to the whole process, not to a test
        // object. Qt Test calls this after a failed test too, so neither carries over into the
        // next one.
        lb::setWindowServer(nullptr);
        lb::setOutboxEnabled(false);
    }

    void aSaleTakesTheValueOnTheServerAndItsEntryLinksIt()
    {
        Checkout till;
        TempStore::exec(QStringLiteral("UPDATE prt SET jf = 1"));
        prepareSale(till, QStringLiteral("100"));
        QVERIFY(till.open());
        payThirtyStored(till);
        QVERIFY(!till.dialog.isVisible());
        // Nothing has been uploaded yet: 100 is already 70 because the take happens on the server
        // before the till posts.
        QCOMPARE(serverBalance(), QStringLiteral("70"));
        const QList<QStringList> taken =
            server_.shopRows(QStringLiteral("SELECT key, till, origin, hy, amount::text, state FROM lb_stored_value"));
        QCOMPARE(taken.size(), 1);
        // The key is made for each take, so mid(1) leaves it out here; it is compared with the
        // entry's below. A spend has a negative amount, and the row stays "taken" until an upload
        // links it.
        QCOMPARE(taken.first().mid(1), (QStringList{"1", kOrigin, kCard, "-30", "taken"}));

        const QJsonObject entry = lastEntry();
        QCOMPARE(entry.value("stored_value").toObject(),
                 (QJsonObject{{"key", taken.first().first()}, {"member", kCard}, {"amount", "-30"}}));
        // The effect on the member may add to ye but must not touch zhje. The server has already
        // taken the 30, so a balance effect would take it again on upload and leave 40 instead of
        // 70.
        for (const QJsonValue effect : entry.value("effects").toArray())
            if (effect.toObject().value("table") == QLatin1String("hyxx"))
                QCOMPARE(effect.toObject().value("add").toObject(), (QJsonObject{{"ye", "80"}}));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje, ye FROM hyxx")), QStringList{"zhje=70 ye=80"});

        upload(till.store.storePath());
        // The upload ties the row to entry 1, the first this store queued. Linking moves no value,
        // so the balance checked next is still 70, while ye has risen to 80 through the entry's
        // effects.
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT state, entry FROM lb_stored_value")),
                 (QList<QStringList>{{"linked", "1"}}));
        QCOMPARE(figure(QStringLiteral("SELECT zhje::text || ' ' || ye::text FROM hyxx")), QStringLiteral("70 80"));
        QCOMPARE(figure(QStringLiteral("SELECT czk::text FROM posxsd")), QStringLiteral("30"));
    }

    void aRefusedTakeWritesNothingAndTheSaleIsPaidInCash_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The till's copy says 100 and the server says 20, so a payment of 30 passes on local
        // figures and fails on the server's.
        QTest::newRow("not enough on the server") << "balance 20"
                                                  << "您的储值卡余额不足！";
        QTest::newRow("server stopped") << "stop"
                                        << "商店服务器未连接，不能使用储值卡付款，请改收现金或银行卡。";
        QTest::newRow("store not joined") << "unjoin"
                                          << "本机还没有加入商店服务器，不能使用储值卡付款，请改收现金或银行卡。";
    }

    void aRefusedTakeWritesNothingAndTheSaleIsPaidInCash()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Checkout till;
        prepareSale(till, fault == QLatin1String("balance 20") ? QStringLiteral("20") : QStringLiteral("100"));
        if (fault == QLatin1String("unjoin"))
            TempStore::exec(QStringLiteral("DELETE FROM shop_join"));
        QVERIFY(till.open());
        // Both pictures are taken before the server is stopped, since reading the server's balance
        // needs it running. They come after the shop_join row is deleted and the checkout opened,
        // so that a difference can come from the payment alone.
        const QStringList before = localRows();
        const QString balanceBefore = serverBalance();
        if (fault == QLatin1String("stop"))
            server_.stop();
        payThirtyStored(till);
        // value() and not last(): if no box was shown at all, the comparison fails with an empty
        // text instead of aborting the run.
        QCOMPARE(till.boxes.shown.value(till.boxes.shown.size() - 1), message);
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(localRows(), before);
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QCOMPARE(serverBalance(), balanceBefore);
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM lb_stored_value")), QStringLiteral("0"));

        // The same sale, all in cash.
        till.type("Edit7", QStringLiteral("0"));
        // The dialog stayed open after the refusal and is used again as it stands. With the stored
        // part at 0 no password reply is queued, and the sale must go through without touching the
        // card's server balance.
        till.type("Edit1", QStringLiteral("80"));
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT xj, czk FROM posxsd")), QStringList{"xj=80 czk=0"});
        QCOMPARE(serverBalance(), balanceBefore);
    }

    // Goods back against the receipt put the stored value back onto the card on the
    // server first, linked by the return's entry; with the server stopped the return is
    // refused like a stored-value payment and nothing changes.
    void aReturnPutsTheStoredValueBackOnTheServer()
    {
        Checkout till;
        prepareSale(till, QStringLiteral("100"));
        TempStore::addMemberCategory(QStringLiteral("普通"), QStringLiteral("1"));
        TempStore::exec(QStringLiteral("UPDATE hyxx SET jb = '普通'"));
        QVERIFY(till.open());
        payThirtyStored(till);
        QVERIFY(!till.dialog.isVisible());
        // One sale exists at this point, so the query needs no condition. After the return is
        // posted posxsd holds a second row, which is why the id is kept now.
        const QString original = TempStore::scalar(QStringLiteral("SELECT id FROM posxsd")).toString();
        lb::Clock::advance(60);
        // One unit of the sale's single line. It is read while the server is up and used for both
        // attempts, so the second one shows that the refusal left the same return still possible.
        const lb::SaleReturn goodsBack{lb::findOriginalSale(original), {lb::Decimal(1)}};

        server_.stop();
        const QStringList before = localRows();
        // Stays empty if postReturn doesn't throw, and the comparison below then fails.
        QString refused;
        try {
            lb::postReturn(till.sale, goodsBack, lb::RefundTo::Cash);
        } catch (const lb::ActionError &e) {
            refused = e.text();
        }
        QCOMPARE(refused, QStringLiteral("商店服务器未连接，不能把储值退回会员卡，请稍后再退货。"));
        QCOMPARE(localRows(), before);
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QCOMPARE(serverBalance(), QStringLiteral("70"));

        lb::postReturn(till.sale, goodsBack, lb::RefundTo::Cash);
        // 70 plus the 30 put back. As with a sale, this is on the server before the return's entry
        // is uploaded.
        QCOMPARE(serverBalance(), QStringLiteral("100"));
        QCOMPARE(lastEntry().value("stored_value").toObject().value("amount").toString(), QStringLiteral("30"));
        // The refund follows how the sale was paid even though cash was asked for: of the 80, 30
        // goes to the card and 50 is paid out, both recorded as negative payments.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT d.xj, d.czk FROM posxsd d JOIN sale_return r ON r.xsid = d.id")),
                 QStringList{"xj=-50 czk=-30"});
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje FROM hyxx")), QStringList{"zhje=100"});
        upload(till.store.storePath());
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT amount::text, state FROM lb_stored_value ORDER BY amount")),
                 (QList<QStringList>{{"-30", "linked"}, {"30", "linked"}}));
        QCOMPARE(serverBalance(), QStringLiteral("100"));
        // The sale took 1 from a stock of 0 and the return added 1, so both entries together leave
        // 0.
        QCOMPARE(figure(QStringLiteral("SELECT kc::text FROM spxx WHERE id = '1'")), QStringLiteral("0"));
    }

    // Goods of another till's sale come back here against its receipt: the sale is found on
    // the server, and what this till took back counts there for every till after the upload.
    void anotherTillsSaleIsReturnedThroughTheServer()
    {
        Checkout till;
        joinStore(QStringLiteral("100"));
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("5"));
        const QString otherStore = QStringLiteral("fedcba9876543210fedcba9876543210");
        server_.shopExec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, xj, xyk, czk, hy, till, origin,"
                                        " entry, line) VALUES ('XS7', '2014-07-24 09:00:00', '小李', 15, 15, 15, 0, 0, '',"
                                        " 7, ?, 1, 1)"),
                         {otherStore});
        server_.shopExec(QStringLiteral(
                             "INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq,"
                             " till, origin, entry, line) VALUES ('XS7', '1', '商品1', 1, 5, 1, 5, 3, 15, '小李', 2,"
                             " '2014-07-24 09:00:00', 7, ?, 1, 2)"),
                         {otherStore});
        lb::OriginalSale original = lb::findOriginalSale(QStringLiteral("XS7"));
        QCOMPARE(original.till, 7);
        QCOMPARE(original.lines.size(), 1);
        // Three were sold and none has come back. This till has no local row of the sale, so both
        // the till number and the quantity come from the server.
        QCOMPARE(original.lines[0].remaining().toPlainText(), QStringLiteral("3"));
        lb::postReturn(till.sale, {original, {lb::Decimal(1)}}, lb::RefundTo::Cash);
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT xj, czk FROM posxsd")), QStringList{"xj=-5 czk=0"});
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT kc FROM spxx")), QStringList{"kc=1"});
        upload(till.store.storePath());
        // The row names both tills: 7 sold the goods and 1 took them back. A receipt number alone
        // would not say which till's sale it was.
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT original, original_till, sl::text, till FROM returned_line")),
                 (QList<QStringList>{{"XS7", "7", "1", "1"}}));
        QCOMPARE(figure(QStringLiteral("SELECT kc::text FROM spxx WHERE id = '1'")), QStringLiteral("1"));

        // Another till, knowing only what the server holds, sees what is left.
        TempStore::exec(QStringLiteral("DELETE FROM returned_line"));
        TempStore::exec(QStringLiteral("DELETE FROM sale_return"));
        lb::ServerSettings elsewhere = settings_;
        // Till 8 shares this process's local store, so the rows deleted above are what make it
        // ignorant of the return. What remains, 3 - 1 = 2, can then come only from the server's
        // returned_line.
        elsewhere.till = 8;
        lb::setWindowServer(std::make_unique<lb::WindowServer>(elsewhere));
        original = lb::findOriginalSale(QStringLiteral("XS7"));
        QCOMPARE(original.lines[0].remaining().toPlainText(), QStringLiteral("2"));
        QCOMPARE(original.lines[0].returned.toPlainText(), QStringLiteral("1"));

        // With the server away another till's receipt cannot be read.
        server_.stop();
        QString refused;
        try {
            lb::findOriginalSale(QStringLiteral("XS7"));
        } catch (const lb::ActionError &e) {
            refused = e.text();
        }
        QCOMPARE(refused, QStringLiteral("商店服务器未连接，查不到其他收银台的小票“XS7”，请稍后再退货。"));
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
    }

    // A restored backup gives the store a new origin: what it took back before, uploaded
    // or still waiting, counts once.
    void aRestoredStoreStillKnowsWhatItTookBack_data()
    {
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("still waiting") << false;
        QTest::newRow("uploaded") << true;
    }
    void aRestoredStoreStillKnowsWhatItTookBack()
    {
        QFETCH(bool, uploaded);
        Checkout till;
        joinStore(QStringLiteral("100"));
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("5"));
        // Three units are sold so that one can be returned and a remainder is left to count: 2 if
        // the return counts once, 3 if it is forgotten, 1 if it counts twice.
        Checkout::addLine(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("3"));
        QVERIFY(till.open());
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());
        const QString original = TempStore::scalar(QStringLiteral("SELECT id FROM posxsd")).toString();
        lb::Clock::advance(60);
        lb::postReturn(till.sale, {lb::findOriginalSale(original), {lb::Decimal(1)}}, lb::RefundTo::Cash);
        if (uploaded)
            upload(till.store.storePath());
        // From here the store's origin differs from the one its return was recorded under. In the
        // uploaded case the same return is also on the server under the old origin, and the two
        // records must still be seen as one.
        TempStore::exec(QStringLiteral("UPDATE outbox_origin SET origin = 'ffffffffffffffffffffffffffffffff'"));
        QCOMPARE(lb::findOriginalSale(original).lines[0].remaining().toPlainText(), QStringLiteral("2"));
    }

    void aFailedPostingReturnsTheValueAtOnce()
    {
        Checkout till;
        prepareSale(till, QStringLiteral("100"));
        // Makes the local insert of the sale fail after the server has already taken the 30, which
        // is the one moment when value has left the card without a posting to show for it.
        TempStore::exec(
            QStringLiteral("CREATE TRIGGER fail_sale BEFORE INSERT ON posxsd BEGIN SELECT RAISE(ABORT, 'boom'); END"));
        QVERIFY(till.open());
        payThirtyStored(till);
        QVERIFY2(till.boxes.shown.last().contains(QStringLiteral("boom")), qPrintable(till.boxes.shown.last()));
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(serverBalance(), QStringLiteral("100"));
        // 100 - 30 + 30 = 100, and the row is kept as "returned" rather than deleted. The outbox
        // is empty because the entry was not kept without its sale.
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT amount::text, state FROM lb_stored_value")),
                 (QList<QStringList>{{"-30", "returned"}}));
        QCOMPARE(lbtest::pendingEntries(), 0);

        TempStore::exec(QStringLiteral("DROP TRIGGER fail_sale"));
        // The password is asked for again on the second attempt, so another reply is needed. That
        // attempt makes a new row, and counting "taken" rows gives 1 because the first stays
        // "returned".
        till.boxes.inputs.enqueue({true, QString()});
        till.click("Button1");
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(serverBalance(), QStringLiteral("70"));
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM lb_stored_value WHERE state = 'taken'")), QStringLiteral("1"));
    }

    void aTopUpIsPutOnTheServerAndCountedOnce()
    {
        TempStore store;
        joinStore(QStringLiteral("100"));
        // Another till spent some since this store last heard: the receipt shows the server's balance.
        TempStore::addMember(kCard, QStringLiteral("会员8001"), QStringLiteral("139"), QString(), QStringLiteral("130"));
        // The last argument, 50, is what reaches the card. The new balance is counted from the
        // server's 100 and gives 150; counting from the store's outdated 130 would give 180.
        const lb::TopUpOutcome outcome = lb::topUpMember(kCard, QStringLiteral("45"), QStringLiteral("50"));
        QVERIFY2(outcome.done, qPrintable(outcome.refusal));
        QCOMPARE(outcome.done->balance.toPlainText(), QStringLiteral("150"));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT je, ye FROM czxf")), QStringList{"je=50 ye=150"});
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje FROM hyxx")), QStringList{"zhje=150"});
        const QJsonObject entry = lastEntry();
        // The entry carries the top-up in stored_value and has no effects. An effect adding 50 to
        // the card would count it a second time on upload and make 200.
        QCOMPARE(entry.value("effects").toArray(), QJsonArray());
        QCOMPARE(entry.value("stored_value").toObject().value("amount").toString(), QStringLiteral("50"));
        QCOMPARE(serverBalance(), QStringLiteral("150"));

        upload(store.storePath());
        QCOMPARE(serverBalance(), QStringLiteral("150"));
        QCOMPARE(figure(QStringLiteral("SELECT state FROM lb_stored_value")), QStringLiteral("linked"));
        QCOMPARE(figure(QStringLiteral("SELECT ye::text FROM czxf")), QStringLiteral("150"));
    }

    void aRefusedTopUpWritesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("server stopped") << "stop"
                                        << "商店服务器未连接，不能充值。";
        QTest::newRow("store not joined") << "unjoin"
                                          << "本机还没有加入商店服务器，不能充值。";
    }

    void aRefusedTopUpWritesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TempStore store;
        joinStore(QStringLiteral("100"));
        TempStore::addMember(kCard, QStringLiteral("会员8001"), QStringLiteral("139"), QString(), QStringLiteral("100"));
        if (fault == QLatin1String("unjoin"))
            TempStore::exec(QStringLiteral("DELETE FROM shop_join"));
        const QStringList before = localRows();
        if (fault == QLatin1String("stop"))
            server_.stop();
        // The outcome holds either a refusal or a result, so the checks look at both: the message
        // is the expected one, and done is empty.
        const lb::TopUpOutcome outcome = lb::topUpMember(kCard, QStringLiteral("50"), QStringLiteral("50"));
        QCOMPARE(outcome.refusal, message);
        QVERIFY(!outcome.done);
        QCOMPARE(localRows(), before);
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QCOMPARE(serverBalance(), QStringLiteral("100"));
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM lb_stored_value")), QStringLiteral("0"));
    }

    // A take whose posting never came (the till killed between the two) goes back at the
    // next start; one whose entry waits in the outbox stays for the upload to link, and so
    // does another till's.
    void theStartReturnsOnlyWhatNoPostingClaimed()
    {
        Checkout till;
        prepareSale(till, QStringLiteral("100"));
        QVERIFY(till.open());
        payThirtyStored(till);
        QVERIFY(!till.dialog.isVisible());
        // Moves value without posting anything, which leaves the server as a till killed between
        // the take and the posting would.
        const auto lost = lb::moveStoredValue(*lb::windowServer(), kCard, lb::Decimal(-20));
        QVERIFY(lost.hasValue());
        lb::ServerSettings otherTill = settings_;
        otherTill.till = 2;
        lb::WindowServer other(otherTill);
        QVERIFY(lb::moveStoredValue(other, kCard, lb::Decimal(-10)).hasValue());
        // 100 less the sale's 30, the lost 20 and the other till's 10.
        QCOMPARE(serverBalance(), QStringLiteral("40"));

        // One row goes back, the 20, which makes 40 into 60. The sale's 30 has its key in a
        // waiting outbox entry, and the 10 belongs to till 2. Calling it again returns 0, since a
        // row already returned is not paid back twice.
        QCOMPARE(lb::returnUnclaimedStoredValue(*lb::windowServer()), 1);
        QCOMPARE(serverBalance(), QStringLiteral("60"));
        // The qualified name sorts by the numeric column. A plain "amount" would mean the output
        // column, which is text, and could put -10 before -30.
        QCOMPARE(server_.shopRows(QStringLiteral(
                     "SELECT till, amount::text, state FROM lb_stored_value ORDER BY lb_stored_value.amount")),
                 (QList<QStringList>{{"1", "-30", "taken"}, {"1", "-20", "returned"}, {"2", "-10", "taken"}}));
        QCOMPARE(lb::returnUnclaimedStoredValue(*lb::windowServer()), 0);

        upload(till.store.storePath());
        QCOMPARE(figure(QStringLiteral("SELECT state FROM lb_stored_value WHERE amount = -30")), QStringLiteral("linked"));
        QCOMPARE(serverBalance(), QStringLiteral("60"));
    }

    // However the row stands when the entry arrives, the sale's value counts once. (A key
    // the server never gave is refused: see the least-privilege tests.)
    void anEntryCountsItsValueOnceWhateverBecameOfItsRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("taken") << "taken";
        QTest::newRow("returned") << "returned";
    }

    void anEntryCountsItsValueOnceWhateverBecameOfItsRow()
    {
        QFETCH(QString, row);
        Checkout till;
        prepareSale(till, QStringLiteral("100"));
        QVERIFY(till.open());
        payThirtyStored(till);
        QVERIFY(!till.dialog.isVisible());
        const QString key = lastEntry().value("stored_value").toObject().value("key").toString();
        // Returning the row lifts the balance from 70 back to 100 while the entry still claims the
        // 30. The upload must therefore take it again to reach 70, whereas in the "taken" case it
        // must leave 70 alone.
        if (row == QLatin1String("returned"))
            QVERIFY(lb::returnStoredValue(*lb::windowServer(), key));
        upload(till.store.storePath());
        QCOMPARE(serverBalance(), QStringLiteral("70"));
        // Sent again (the till killed before marking), nothing counts twice.
        TempStore::exec(QStringLiteral("UPDATE outbox SET sent = NULL"));
        upload(till.store.storePath());
        QCOMPARE(serverBalance(), QStringLiteral("70"));
    }

    void aStoredValueThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QJsonValue>("storedValue");
        QTest::addColumn<QString>("why");
        // Each row breaks one thing and keeps the rest in order, so the message shows which check
        // refused it. An amount has to be text: the number -1 is refused just like "1,5".
        QTest::newRow("short key") << QJsonValue(QJsonObject{{"key", "abc"}, {"member", "8001"}, {"amount", "-1"}})
                                   << "储值编号不对";
        QTest::newRow("amount as a JSON number")
            << QJsonValue(QJsonObject{{"key", kOrigin}, {"member", "8001"}, {"amount", -1}}) << "储值金额不是数字";
        QTest::newRow("amount not a number")
            << QJsonValue(QJsonObject{{"key", kOrigin}, {"member", "8001"}, {"amount", "1,5"}}) << "储值金额不是数字";
        QTest::newRow("no member") << QJsonValue(QJsonObject{{"key", kOrigin}, {"amount", "-1"}}) << "储值缺少会员";
        QTest::newRow("not an object") << QJsonValue("x") << "储值不对";
    }

    void aStoredValueThatDoesNotFitIsRefused()
    {
        QFETCH(QJsonValue, storedValue);
        QFETCH(QString, why);
        TempStore store;
        joinStore(QStringLiteral("100"));
        QJsonObject entry = lbtest::saleEntry(QStringLiteral("XS1"), {{"1", "1", "3"}});
        entry.insert(QStringLiteral("stored_value"), storedValue);
        // Queued directly, because the till's own posting would write a well-formed stored value.
        lbtest::queueEntry(entry);
        lb::ShopServerLink link(settings_, store.storePath(), lbtest::quickUploadTimings());
        link.start();
        // upload() can't be used here, as it waits for the outbox to empty and this entry stays in
        // it. The status text is watched instead: it names record 1, the reason, and the 1 still
        // waiting.
        QTRY_COMPARE_WITH_TIMEOUT(link.status()->text(),
                                  QStringLiteral("服务器：待上传记录 1 无法上传（%1），待上传 1 笔").arg(why), kWaitMs);
        QVERIFY(link.stop());
        // The entry is refused whole: its sale isn't applied without the stored value.
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM lb_applied")), QStringLiteral("0"));
    }

    // Two tills spend the same card at the same moment, with top-ups in between. A CHECK on
    // the server would fail any statement leaving the balance below zero (a till would then
    // see a refusal it does not expect, and end with an error).
    void twoTillsNeverSpendTheSameValueTwice()
    {
        server_.shopExec(QStringLiteral("ALTER TABLE hyxx ADD CONSTRAINT zhje_never_below_zero CHECK (zhje >= 0)"));
        server_.shopExec(QStringLiteral("INSERT INTO hyxx (id, mc, zhje) VALUES ('8001', '会员', 30)"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, kc) VALUES ('P', 0)"));
        // Declared before the processes, so it is destroyed after them. If a check returns early,
        // the helpers are killed before the folder they work in is removed.
        QTemporaryDir homes;
        const int rounds = 120;
        std::vector<std::unique_ptr<QProcess>> tills;
        for (int till = 1; till <= 2; ++till) {
            auto process = std::make_unique<QProcess>();
            // The helpers' errors appear in this test's own output, while their standard output
            // stays apart to be read below.
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/shop_server_stored_value_till_helper"),
                           {QDir(homes.path()).filePath(QString::number(till)), QString::number(till), settings_.host,
                            QString::number(settings_.port), settings_.database, QString::number(rounds)});
            QVERIFY(process->waitForStarted());
            tills.push_back(std::move(process));
        }
        int refused = 0;
        // Waiting begins after both have been started, so that they run side by side. Starting and
        // finishing one at a time would never put two spends against each other.
        for (const auto &process : tills) {
            QVERIFY(process->waitForFinished(240000));
            QCOMPARE(process->exitCode(), 0);
            // The count follows the first space in the helper's output. Text that isn't a number
            // counts as 0.
            refused += QString::fromLatin1(process->readAllStandardOutput()).section(u' ', 1).trimmed().toInt();
        }
        qInfo("%d spends refused for want of balance", refused);
        // With no refusal the card would never have run short, and the run would say nothing about
        // two tills reaching for the same last value.
        QVERIFY(refused > 0);

        // What the two tills recorded and uploaded: top-ups on, stored value paid off.
        const QStringList sums = server_
                                     .shopRows(QStringLiteral("SELECT (SELECT sum(je) FROM czxf)::text,"
                                                              " (SELECT sum(czk) FROM posxsd)::text"))
                                     .value(0);
        // Top-ups less spends, from the uploaded rows. With 500 topped up and 520 spent, moved is
        // -20 and the card must end at 30 - 20 = 10.
        const lb::Decimal moved = lb::Decimal::parseOrZero(sums.value(0)) - lb::Decimal::parseOrZero(sums.value(1));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT DISTINCT till FROM posxsd ORDER BY till")),
                 (QList<QStringList>{{"1"}, {"2"}}));
        QCOMPARE(serverBalance(), (lb::Decimal(30) + moved).toPlainText());
        QVERIFY(lb::Decimal::parseOrZero(serverBalance()) >= lb::Decimal(0));
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM lb_stored_value WHERE state <> 'linked'")),
                 QStringLiteral("0"));
        // The amounts are signed, so their sum is the same net figure reached from the
        // stored-value rows. PostgreSQL compares them as numbers, so a difference in trailing
        // zeros doesn't matter.
        QCOMPARE(figure(QStringLiteral("SELECT (sum(amount) = %1)::text FROM lb_stored_value").arg(moved.toPlainText())),
                 QStringLiteral("true"));
        // Each sale's stored value is the row its entry linked, once.
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM posxsd WHERE czk > 0")),
                 figure(QStringLiteral("SELECT count(*) FROM lb_stored_value WHERE amount < 0")));
        // Till, origin and entry together identify a posting, as entry numbers can repeat between
        // tills. The join keeps pairs whose amounts agree, so a sale linked to the wrong row would
        // make this count differ from the number of stored-value sales. The signs are opposite
        // because a spend is stored as negative.
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM posxsd p JOIN lb_stored_value s ON s.till = p.till"
                                       " AND s.origin = p.origin AND s.entry = p.entry WHERE p.czk = -s.amount")),
                 figure(QStringLiteral("SELECT count(*) FROM posxsd WHERE czk > 0")));
        // The same match for top-ups, whose amounts have the same sign on both sides.
        QCOMPARE(figure(QStringLiteral("SELECT count(*) FROM czxf c JOIN lb_stored_value s ON s.till = c.till"
                                       " AND s.origin = c.origin AND s.entry = c.entry WHERE c.je = s.amount")),
                 figure(QStringLiteral("SELECT count(*) FROM czxf")));
    }
};

QTEST_MAIN(StoredValueTest)
#include "tst_stored_value.moc"
