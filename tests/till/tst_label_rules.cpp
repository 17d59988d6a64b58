/*
 * Scans label barcodes through an ItemEntry and checks the sale line each one stores, or the
 * message it leaves instead. A label holds a product's scale code and a weight or price, and a
 * rule tells at which digits they stand. Each test builds its own Fixture, with a temporary store,
 * scripted dialogs, a fixed clock and product 12 at 5.00, then changes the rules and scans.
 * Results are read back from posxssp by SQL, so they show what was stored. Rules are kept between
 * scans, so the order of changing a rule, sending the notice and scanning matters.
 */
#include "core/clock.h"
#include "core/session.h"
#include "store/label_rule_table.h"
#include "store/master_data_notice.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QSqlQuery>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Positions count from 1 and include the prefix: pluStart 3 with pluLength 5 takes 00012 out of
// 2000012012341, and valueStart 8 with valueLength 5 takes 01234. The decimals place the point, so
// 3 makes that 1.234 and 2 makes it 12.34. The id is not set here; a caller that changes a stored
// rule fills it in.
LabelRule rule(QList<int> prefixes, int length, int pluStart, int pluLength, LabelRule::Value value, int valueStart,
               int valueLength, int decimals, bool checkDigit)
{
    LabelRule r;
    r.prefixes = prefixes;
    r.codeLength = length;
    r.pluStart = pluStart;
    r.pluLength = pluLength;
    r.value = value;
    r.valueStart = valueStart;
    r.valueLength = valueLength;
    r.valueDecimals = decimals;
    r.checkDigit = checkDigit;
    return r;
}

// A 13-digit weight label (grams as kilograms, check digit read), an 18-digit one with a
// six-digit scale code, and a price label with a four-digit scale code.
void addShopRules()
{
    using V = LabelRule::Value;
    addLabelRule(rule({20, 21}, 13, 3, 5, V::Weight, 8, 5, 3, true));
    // Digits 14 to 17 belong to neither field: 250000120045612347 splits into 25, 000012, 00456,
    // the unused 1234 and the check digit 7.
    addLabelRule(rule({25}, 18, 3, 6, V::Weight, 9, 5, 3, true));
    addLabelRule(rule({23}, 13, 3, 4, V::Price, 7, 6, 2, false));
}

// Quotes the code as scanned. The text must hold no "|", since codesReadByTheirRule takes that
// sign as the mark of a stored line.
QString badCheckDigit(const QString &code)
{
    return QStringLiteral("条码“%1”的校验位不对，可能扫错了或标签损坏：请重新扫描，或输入商品编码。").arg(code);
}

} // namespace

// Label barcodes read by the shop's rules at the till: the amounts and quantities each
// gives, the built-in rule as before, and the kept rules following their changes.
class LabelRulesTest : public QObject {
    Q_OBJECT

    struct Fixture {
        TempStore store;
        lbtest::ScriptedDialogs dialogs;
        Sale sale;
        // Initialised from sale, so it has to stay declared after it.
        ItemEntry entry{sale, host()};

        Fixture()
        {
            session().currentOperator = QStringLiteral("小王");
            Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
            // The sale was constructed before this body ran, with the clock not yet fixed;
            // numbering it again ties its number to the fixed time.
            sale.renumber();
            // Stored without leading zeros, yet labels carrying 00012, 000012 or 0012 must all
            // find it.
            TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5.00"));
        }
        static ItemEntryHost host()
        {
            ItemEntryHost h;
            h.showUnitPrice = [](const QString &) {};
            h.scalePort = [] { return QStringLiteral("无"); };
            h.weigh = [] { return Weighing(); };
            h.offerNewProduct = [](const QString &) { return false; };
            return h;
        }
        // spid|sl|zje|dzl|zhje of the last line, "none" without one.
        static QString lastLine()
        {
            const QStringList rows =
                TempStore::rows(QStringLiteral("SELECT spid, sl, zje, dzl, zhje FROM posxssp ORDER BY id DESC LIMIT 1"));
            if (rows.isEmpty())
                return QStringLiteral("none");
            QStringList values;
            // A row reads like "spid=12 sl=2.47": it is split at blanks and the part after the
            // first "=" is kept. This holds as long as the selected columns contain no blanks.
            for (const QString &column : rows.first().split(u' '))
                values << column.section(u'=', 1);
            return values.join(u'|');
        }
    };

private slots:
    void codesReadByTheirRule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("storeRate");
        QTest::addColumn<QString>("expected"); // spid|sl|zje|dzl|zhje, or the message shown
        // 12.34 / 5 = 2.468 is stored as 2.47, while the amount stays the label's own 12.34;
        // multiplying back would give 12.35.
        QTest::newRow("built-in: price 12.34 at 5") << "2200012012345"
                                                    << "1"
                                                    << "12|2.47|5|1|12.34";
        QTest::newRow("weight 1.234 kg at 5") << "2000012012341"
                                              << "1"
                                              << "12|1.23|5|1|6.17";
        // The amount comes from the full weight: 0.333 × 5 = 1.665, up to 1.67. The stored
        // quantity 0.33 would give 1.65.
        QTest::newRow("weight 0.333 kg, amount rounded up") << "2100012003339"
                                                            << "1"
                                                            << "12|0.33|5|1|1.67";
        // The rate lowers the unit price first, 5 × 0.9 = 4.5, then 1.234 × 4.5 = 5.553 goes up to
        // 5.56, not to the nearest cent.
        QTest::newRow("weight at store rate 0.9") << "2000012012341"
                                                  << "0.9"
                                                  << "12|1.23|4.5|0.9|5.56";
        QTest::newRow("weight, wrong check digit") << "2000012012340"
                                                   << "1" << badCheckDigit("2000012012340");
        QTest::newRow("18 digits: weight 0.456 kg") << "250000120045612347"
                                                    << "1"
                                                    << "12|0.46|5|1|2.28";
        QTest::newRow("18 digits, wrong check digit") << "250000120045612340"
                                                      << "1" << badCheckDigit("250000120045612340");
        QTest::newRow("price 12.80 at 5, four-digit code") << "2300120012807"
                                                           << "1"
                                                           << "12|2.56|5|1|12.8";
        // Same label as the row before with another last digit; the rule for 23 does not check it,
        // so the line is the same.
        QTest::newRow("price, check digit not read") << "2300120012800"
                                                     << "1"
                                                     << "12|2.56|5|1|12.8";
        QTest::newRow("price, letters in the price") << "230012001A807"
                                                     << "1"
                                                     << "条码“230012001A807”中的“001A80”不是有效的数字！";
        // The next two codes match no rule, one by its prefix and one by its length, so they are
        // looked up whole, as products added by the test.
        QTest::newRow("no rule for prefix 24") << "2400012012345"
                                               << "1"
                                               << "2400012012345|1|2|1|2";
        QTest::newRow("prefix 20 at 18 digits") << "200001201234100000"
                                                << "1"
                                                << "200001201234100000|1|2|1|2";
    }
    void codesReadByTheirRule()
    {
        QFETCH(QString, code);
        QFETCH(QString, storeRate);
        QFETCH(QString, expected);
        Fixture f;
        addShopRules();
        TempStore::addProduct(QStringLiteral("2400012012345"), QStringLiteral("饼干"), QStringLiteral("2"));
        TempStore::addProduct(QStringLiteral("200001201234100000"), QStringLiteral("面包"), QStringLiteral("2"));
        TempStore::exec(QStringLiteral("UPDATE prt SET zk = ?"), {Decimal::parseOrZero(storeRate).toVariant()});
        // One column serves both outcomes: a "|" means a stored line and no message, its absence
        // means that message and no line.
        const bool refused = !expected.contains(u'|');
        QCOMPARE(f.entry.enter(code), refused ? ItemEntry::Result::NotAdded : ItemEntry::Result::Added);
        QCOMPARE(Fixture::lastLine(), refused ? QStringLiteral("none") : expected);
        QCOMPARE(f.dialogs.shown, refused ? QStringList{expected} : QStringList());
    }

    // The shop's rule for the built-in rule's codes reads them in its place.
    void aShopRuleTakesTheBuiltInRulesCodes()
    {
        Fixture f;
        QCOMPARE(f.entry.enter(QStringLiteral("2200012012345")), ItemEntry::Result::Added);
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|2.47|5|1|12.34"));
        // The same digits 01234 now read as 1.234 kg instead of 12.34, which shows that the shop's
        // rule goes before the built-in one.
        addLabelRule(rule({22}, 13, 3, 5, LabelRule::Value::Weight, 8, 5, 3, false));
        QCOMPARE(f.entry.enter(QStringLiteral("2200012012345")), ItemEntry::Result::Added);
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|1.23|5|1|6.17"));
    }

    // The rules are kept between scans and read again once they change: here, from the
    // shop server (its pull's notice), and with another store opened.
    void keptRulesFollowEveryChange()
    {
        Fixture f;
        const QString label = QStringLiteral("2000012012341");
        const auto scans = [&] { return f.entry.enter(label) == ItemEntry::Result::Added; };
        QVERIFY(!scans()); // an ordinary code: the new-product question
        const int id = addLabelRule(rule({20}, 13, 3, 5, LabelRule::Value::Weight, 8, 5, 3, true));
        QVERIFY(scans());
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|1.23|5|1|6.17"));

        // Same digits, read as a price with two decimals: 12.34, so 2.47 at 5.
        LabelRule changed = rule({20}, 13, 3, 5, LabelRule::Value::Price, 8, 5, 2, true);
        changed.id = id;
        changeLabelRule(changed);
        QVERIFY(scans());
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|2.47|5|1|12.34"));

        // A pull writes on a connection of its own; its notice makes the till read again.
        TempStore::exec(QStringLiteral("UPDATE label_rule SET value_kind = 'weight', value_decimals = 3"));
        // Still the price reading: the UPDATE went past changeLabelRule, so the kept rule stays in
        // use until the notice is sent.
        QVERIFY(scans());
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|2.47|5|1|12.34"));
        emit MasterDataNotice::instance().cameDown();
        QVERIFY(scans());
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|1.23|5|1|6.17"));

        const QString path = f.store.storePath();
        {
            const TempStore other; // no rules there
            // The product exists in this store too, so the refusal comes from the missing rule and
            // not from a missing product 12.
            TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5.00"));
            QVERIFY(!scans());
        }
        // Opening the first store again must bring its rule back, with no notice sent.
        QCOMPARE(Store::open(path), QString());
        QVERIFY(scans());
        deleteLabelRule(id);
        QVERIFY(!scans());
        f.dialogs.clear();
        // Deleting the shop's last rule leaves the built-in one at work.
        QCOMPARE(f.entry.enter(QStringLiteral("2200012012345")), ItemEntry::Result::Added);
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|2.47|5|1|12.34"));
    }

    // A store made before the rules: its opening adds the empty table, the built-in rule
    // reads as before.
    void aStoreFromBeforeTheRulesOpensAndReadsLabels()
    {
        Fixture f;
        TempStore::exec(QStringLiteral("DROP TABLE label_rule"));
        const QString path = f.store.storePath();
        Store::close();
        QCOMPARE(Store::open(path), QString());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM label_rule")).toInt(), 0);
        QCOMPARE(f.entry.enter(QStringLiteral("2200012012345")), ItemEntry::Result::Added);
        QCOMPARE(Fixture::lastLine(), QStringLiteral("12|2.47|5|1|12.34"));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // A row this program cannot read (written by hand, or by a later version) is left
    // out: the codes it would take read as ordinary codes, nothing breaks.
    void anUnreadableRuleIsLeftOut()
    {
        Fixture f;
        // The value would take digits 11 to 19 of a 13-digit code, which cannot be.
        TempStore::exec(
            QStringLiteral("INSERT INTO label_rule (id, prefixes, code_length, plu_start, plu_length, value_start,"
                           " value_length, value_kind, value_decimals, check_digit)"
                           " VALUES (1, '20', 13, 3, 5, 11, 9, 'weight', 3, 0)"));
        QCOMPARE(f.entry.enter(QStringLiteral("2000012012341")), ItemEntry::Result::NotAdded);
        QCOMPARE(f.dialogs.shown, QStringList{QStringLiteral("这是新商品,确定要添加吗？")});
    }
};

QTEST_MAIN(LabelRulesTest)
#include "tst_label_rules.moc"
