/*
 * Checks that a label rule stored on the shop server changes how a till reads a scale's label. One
 * test adds the rule from one till and then reads the label with the other till's store; the other
 * keeps a single item entry alive while a rule comes down and is deleted again. The route is the
 * same in both: a row in the server's label_rule table, a pull by a running link into the local
 * store, then a scan through item entry. The fixture gives each test a joined store, and a link is
 * waited for until it reports itself connected before the rule is written.
 */
#include "shop_fixture.h"

#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "core/session.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/window_server.h"
#include "store/label_rule_table.h"
#include "store/master_write_gate.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/sale.h"

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;
const QString kConnected = QStringLiteral("服务器：已连接");
const QString kWeightLabel = QStringLiteral("2000012012341"); // product 12, 1.234 kg
// The rule's start and length columns are left out, so the first test compares the prefixes, code
// length, value kind, decimals and check digit alone.
const QString kRules = QStringLiteral("SELECT id, prefixes, code_length, value_kind, value_decimals, check_digit"
                                      " FROM label_rule ORDER BY id");

lb::ItemEntryHost quietHost()
{
    lb::ItemEntryHost host;
    host.showUnitPrice = [](const QString &) {};
    host.scalePort = [] { return QStringLiteral("无"); };
    host.weigh = [] { return lb::Weighing(); };
    host.offerNewProduct = [](const QString &) { return false; };
    return host;
}

// The newest line of the sale, as one "name=value" text. Taking just the last one matters where a
// retried scan may have added several.
QStringList lastLine()
{
    return TempStore::rows(QStringLiteral("SELECT spid, sl, zhje FROM posxssp ORDER BY id DESC LIMIT 1"));
}

// The quantity is kept as 1.23, but the amount follows the label's full weight: 1.234 × 5 is 6.17,
// while 1.23 × 5 would be 6.15.
const QStringList kWeighedLine{QStringLiteral("spid=12 sl=1.23 zhje=6.17")};

} // namespace

// The shop's label rules are master data: a rule one till adds reads the scales' labels
// on every other till, through the shop server.
class LabelRulesSharedTest : public QObject {
    Q_OBJECT

private:
    ShopFixture shop_;

private slots:
    void initTestCase() { QVERIFY2(shop_.start(), qPrintable(shop_.server.error())); }
    void init() { QCOMPARE(shop_.setUpJoined(), lb::JoinOutcome::Joined); }
    void cleanup() { shop_.tearDown(); }

    // Till 1 adds the rule in its settings; till 2, pulling, then reads the label by it.
    void aRuleAddedOnOneTillReadsLabelsOnTheOther()
    {
        OtherTill other(QStringLiteral("ffffffffffffffffffffffffffffffff"));
        QCOMPARE(joinTill(shop_.settings, other.path()), lb::JoinOutcome::Joined);
        auto otherLink = shop_.startLink(other.path(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(otherLink->status()->text(), kConnected, kWaitMs);

        shop_.writeThroughTheServer();
        lb::LabelRule rule;
        rule.prefixes = {20, 21};
        rule.value = lb::LabelRule::Value::Weight;
        rule.valueDecimals = 3;
        rule.checkDigit = true;
        QCOMPARE(lb::addLabelRule(rule), 1);
        const QList<QStringList> expected{{"1", "20,21", "13", "weight", "3", "1"}};
        QCOMPARE(shop_.server.shopRows(kRules), expected);
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(other.path(), kRules), expected, kWaitMs);
        QVERIFY(otherLink->stop());

        // Till 2's own program, on its store.
        lb::removeMasterWriteGate();
        // The program has one open store at a time, so till 1's is closed before till 2's file is
        // opened in its place.
        lb::Store::close();
        QCOMPARE(lb::Store::open(other.path()), QString());
        ScriptedDialogs dialogs;
        lb::Sale sale;
        lb::ItemEntry entry(sale, quietHost());
        QCOMPARE(entry.enter(kWeightLabel), lb::ItemEntry::Result::Added);
        QCOMPARE(lastLine(), kWeighedLine);
        QCOMPARE(dialogs.shown, QStringList());
        lb::Store::close();
    }

    // A till scanning all along reads a rule another till added from its next scan after
    // the pull: the kept rules follow the master data coming down.
    void aRuleComingDownReadsFromTheNextScan()
    {
        ScriptedDialogs dialogs;
        lb::Sale sale;
        // This one entry object lives through the whole test: a new one for each scan would not
        // show that rules already read are replaced.
        lb::ItemEntry entry(sale, quietHost());
        QCOMPARE(entry.enter(kWeightLabel), lb::ItemEntry::Result::NotAdded);
        QCOMPARE(dialogs.shown, QStringList{QStringLiteral("这是新商品,确定要添加吗？")});

        auto link = shop_.startLink(shop_.store->storePath(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), kConnected, kWaitMs);
        // With these positions 2000012012341 splits into prefix 20, product 00012, value 01234 and
        // check digit 1; three decimals turn 01234 into 1.234.
        shop_.server.shopExec(QStringLiteral("INSERT INTO label_rule (id, prefixes, code_length, plu_start, plu_length,"
                                             " value_start, value_length, value_kind, value_decimals, check_digit)"
                                             " VALUES (1, '20', 13, 3, 5, 8, 5, 'weight', 3, 1)"));
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(shop_.store->storePath(), kRules).size(), 1, kWaitMs);
        // The macro evaluates the scan again on each try, which covers the moment between the row
        // reaching the store and the entry taking up the new rule.
        QTRY_COMPARE_WITH_TIMEOUT(entry.enter(kWeightLabel), lb::ItemEntry::Result::Added, kWaitMs);
        QCOMPARE(lastLine(), kWeighedLine);

        // Deleted on the server: the label is an ordinary code again.
        shop_.server.shopExec(QStringLiteral("DELETE FROM label_rule"));
        QTRY_COMPARE_WITH_TIMEOUT(tillRows(shop_.store->storePath(), kRules).size(), 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(entry.enter(kWeightLabel), lb::ItemEntry::Result::NotAdded, kWaitMs);
        QVERIFY(link->stop());
    }
};

QTEST_MAIN(LabelRulesSharedTest)
#include "tst_label_rules_shared.moc"
