#include "core/clock.h"
#include "core/session.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/item_entry.h"
#include "till/member_lookup.h"
#include "till/sale.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

class ItemEntryTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in this order and destroyed in reverse, so the store is open before
        // the sale exists and outlives it.
        TempStore store;
        lbtest::ScriptedDialogs dialogs;
        Sale sale;
        QStringList displayed;
        // "无" means no scale is connected, so a test that wants a weighing has to name a port
        // first.
        QString scalePort = QStringLiteral("无");
        Weighing weighing;
        int weighings = 0;
        QStringList offered;
        // Declared last because host() hands out callbacks that use the members above. They
        // capture this, so a Fixture must stay where it was built.
        ItemEntry entry{sale, host()};

        Fixture()
        {
            session().currentOperator = QStringLiteral("小王");
            // The sale number is made from the clock, so the time has to be fixed before
            // renumber(); pricing() then expects XS14072415300001.
            Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
            sale.renumber();
        }
        ItemEntryHost host()
        {
            ItemEntryHost h;
            h.showUnitPrice = [this](const QString &t) { displayed << t; };
            h.scalePort = [this] { return scalePort; };
            h.weigh = [this] {
                // Counted so that a test can tell a scale that was not asked from one that gave no
                // weight.
                ++weighings;
                return weighing;
            };
            h.offerNewProduct = [this](const QString &code) {
                offered << code;
                // Acts as a new-product window closed without a product, so the entry that opened
                // it ends as NotAdded.
                return false;
            };
            return h;
        }
        QString lastLine() const
        {
            // The highest id is the line added last.
            QSqlQuery q = Store::run(QStringLiteral("SELECT xsid, spid, dj, sl, zje, dzl, zhje, czy, spmc, lbid, cbj, jf "
                                                    "FROM posxssp ORDER BY id DESC LIMIT 1"));
            if (!q.next())
                return QStringLiteral("none");
            QStringList parts;
            // Columns 2 to 6 are the price, quantity and amount figures. They go through Decimal
            // so that the expected texts don't depend on how the database returns a number: 3.50
            // reads as 3.5.
            for (int i = 0; i < 12; ++i)
                parts << (i >= 2 && i <= 6 ? Decimal::fromVariant(q.value(i)).toPlainText() : q.value(i).toString());
            return parts.join(u'|');
        }
        int lineCount() const { return TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxssp")).toInt(); }
    };

    static void attachMember(Sale &sale, const QString &rate)
    {
        // The member's category carries the rate, so it is created first. The lookup result is
        // dereferenced unchecked, which holds because addMember() makes active members by default.
        TempStore::addMemberCategory(QStringLiteral("金卡"), rate);
        TempStore::addMember(QStringLiteral("M1"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("金卡"),
                             QStringLiteral("0"));
        sale.setMember(*findActiveMember(QStringLiteral("M1")));
    }

private slots:
    void pricing_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("discountable");
        QTest::addColumn<QString>("storeRate");
        QTest::addColumn<QString>("memberRate"); // empty: no member
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected"); // dj|sl|zje|dzl|zhje
        QTest::newRow("plain") << "3.50" << true << "1"
                               << ""
                               << "6901"
                               << "3.5|1|3.5|1|3.5";
        // 3.50 × 0.9 = 3.15; dj keeps the undiscounted price while zje and zhje carry the reduced
        // one.
        QTest::newRow("store rate") << "3.50" << true << "0.9"
                                    << ""
                                    << "6901"
                                    << "3.5|1|3.15|0.9|3.15";
        // With the product's discount flag off, neither the store's 0.9 nor the member's 0.8
        // applies and the rate is written as 1.
        QTest::newRow("excluded from discounts") << "3.50" << false << "0.9"
                                                 << "0.8"
                                                 << "6901"
                                                 << "3.5|1|3.5|1|3.5";
        // The lower of the two rates wins and they are not multiplied: 0.9 beats 0.95, giving
        // 3.15. In the next row 0.8 beats 0.9, giving 2.8.
        QTest::newRow("store rate lower than member") << "3.50" << true << "0.9"
                                                      << "0.95"
                                                      << "6901"
                                                      << "3.5|1|3.15|0.9|3.15";
        QTest::newRow("member rate lower") << "3.50" << true << "0.9"
                                           << "0.8"
                                           << "6901"
                                           << "3.5|1|2.8|0.8|2.8";
        QTest::newRow("member rate 0.9 on 10") << "10" << true << "1"
                                               << "0.9"
                                               << "6901"
                                               << "10|1|9|0.9|9";
        // 1.10 × 0.9 is exactly 0.99 in decimal, so rounding to cents must leave it as it is.
        QTest::newRow("rounded up to cents") << "1.10" << true << "0.9"
                                             << ""
                                             << "6901"
                                             << "1.1|1|0.99|0.9|0.99";
        // A label barcode reads 22, five digits of product code, five of amount in cents, and a
        // last digit that enters neither: 22 00012 01234 5 is product 12 for 12.34. The quantity
        // is worked back as 12.34 / 5 = 2.468, kept as 2.47, while the amount stays 12.34 and is
        // not recomputed as 2.47 × 5 = 12.35.
        QTest::newRow("label 12.34 at 5") << "5.00" << true << "1"
                                          << ""
                                          << "2200012012345"
                                          << "5|2.47|5|1|12.34";
        // 20 / 3 gives 6.67, and 6.67 × 3 would be 20.01; the line must still cost the 20 printed
        // on the label.
        QTest::newRow("label 20 at 3") << "3.00" << true << "1"
                                       << ""
                                       << "2200012020009"
                                       << "3|6.67|3|1|20";
        // The discount is taken from the label's amount, 20 × 0.9 = 18. Going through the rounded
        // quantity, 6.67 × 2.7 = 18.009, could end a cent higher.
        QTest::newRow("label 20 at 3, rate 0.9") << "3.00" << true << "0.9"
                                                 << ""
                                                 << "2200012020009"
                                                 << "3|6.67|2.7|0.9|18";
        // Length alone does not make a label: without the leading 22 the whole code is looked up
        // and one piece is sold.
        QTest::newRow("13 digits not 22") << "2" << true << "1"
                                          << ""
                                          << "6900012012345"
                                          << "2|1|2|1|2";
    }
    void pricing()
    {
        QFETCH(QString, price);
        QFETCH(bool, discountable);
        QFETCH(QString, storeRate);
        QFETCH(QString, memberRate);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        Fixture f;
        // The label's 00012 has to find the product stored as 12, so its leading zeros are dropped
        // in the lookup.
        const QString id = code.startsWith(QLatin1String("22")) ? QStringLiteral("12") : code;
        TempStore::addProduct(id, QStringLiteral("苹果"), price, discountable, true, QStringLiteral("2.1"), 12);
        // The store rate and the member are both set before the scan, as the line takes its rate
        // when it is added.
        TempStore::exec(QStringLiteral("UPDATE prt SET zk = ?"), {Decimal::parseOrZero(storeRate).toVariant()});
        if (!memberRate.isEmpty())
            attachMember(f.sale, memberRate);
        // The blanks around the code check that it is trimmed before the lookup.
        QCOMPARE(f.entry.enter(QStringLiteral("  ") + code + QStringLiteral(" ")), ItemEntry::Result::Added);
        const QStringList line = f.lastLine().split(u'|');
        QCOMPARE(QStringList({line[2], line[3], line[4], line[5], line[6]}).join(u'|'), expected);
        QCOMPARE(line[0], QStringLiteral("XS14072415300001"));
        QCOMPARE(line[1], id);
        QCOMPARE(line[7], QStringLiteral("小王"));
        QCOMPARE(line[8], QStringLiteral("苹果"));
        QCOMPARE(line[9], QStringLiteral("12"));
        QCOMPARE(line[10], QStringLiteral("2.1"));
        QCOMPARE(line[11], QStringLiteral("1"));
        // The display gets the undiscounted unit price, even in the rows where a rate lowers the
        // line.
        QCOMPARE(f.displayed, QStringList{Decimal::parseOrZero(price).toPlainText()});
        QCOMPARE(f.weighings, 0);
        // The new line is the current one and the total follows.
        QCOMPARE(f.sale.lines()->currentRecord(), 0);
        QCOMPARE(f.sale.totalText(), expected.split(u'|').last());
    }

    void weighing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("weighings");
        QTest::addColumn<QString>("expected"); // sl|zhje
        QTest::addColumn<QStringList>("messages");
        // The scale's 1234 stands for 1.234 units. The amount comes from the full weight, 1.234 ×
        // 5 = 6.17, and the quantity is rounded to 1.23 for the line; 1.23 × 5 would give 6.15.
        QTest::newRow("weight") << "12"
                                << "COM2" << int(Weighing::Outcome::Weight) << 1 << "1.23|6.17" << QStringList();
        // A scale that answers nothing does not block the sale: one unit is sold and no message
        // appears.
        QTest::newRow("no data") << "12"
                                 << "COM2" << int(Weighing::Outcome::NoData) << 1 << "1|5" << QStringList();
        // A failing port is reported, yet the line is still added with quantity 1.
        QTest::newRow("port failed") << "12"
                                     << "COM2" << int(Weighing::Outcome::Failed) << 1 << "1|5"
                                     << QStringList{QStringLiteral("计价秤端口设置错误！")};
        QTest::newRow("no scale") << "12"
                                  << "无" << int(Weighing::Outcome::Weight) << 0 << "1|5" << QStringList();
        // Port and outcome are those of the first row, so it is the code alone that keeps the
        // scale from being asked here and in the next row.
        QTest::newRow("code 1000 never weighed") << "1000"
                                                 << "COM2" << int(Weighing::Outcome::Weight) << 0 << "1|5" << QStringList();
        QTest::newRow("letters never weighed") << "12a"
                                               << "COM2" << int(Weighing::Outcome::Weight) << 0 << "1|5" << QStringList();
    }
    void weighing()
    {
        QFETCH(QString, code);
        QFETCH(QString, port);
        QFETCH(int, outcome);
        QFETCH(int, weighings);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        Fixture f;
        TempStore::addProduct(code, QStringLiteral("散装米"), QStringLiteral("5"));
        f.scalePort = port;
        // The value 1234 is present for each outcome, so the rows without a weight also prove that
        // it is ignored unless the outcome is Weight.
        f.weighing = {Weighing::Outcome(outcome), Decimal(1234)};
        QCOMPARE(f.entry.enter(code), ItemEntry::Result::Added);
        const QStringList line = f.lastLine().split(u'|');
        QCOMPARE(line[3] + u'|' + line[6], expected);
        QCOMPARE(f.weighings, weighings);
        QCOMPARE(f.dialogs.shown, messages);
    }

    void refusedEntries()
    {
        Fixture f;
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5"));
        // Empty or blank: nothing at all.
        QCOMPARE(f.entry.enter(QStringLiteral("   ")), ItemEntry::Result::NotAdded);
        QVERIFY(f.dialogs.shown.isEmpty());
        // Unknown scale code in a label barcode: named, and no new-product question.
        QCOMPARE(f.entry.enter(QStringLiteral("2200999000010")), ItemEntry::Result::NotAdded);
        // The full list is compared, so a second dialog would fail here. The code is named as 999,
        // without the zeros of 00999.
        QCOMPARE(f.dialogs.shown, QStringList{QStringLiteral("称重商品：999 不存在，请添加商品资料！")});
        // Non-digits in a label barcode: a clear message, no line.
        f.dialogs.clear();
        QCOMPARE(f.entry.enter(QStringLiteral("22000A2012345")), ItemEntry::Result::NotAdded);
        QCOMPARE(f.dialogs.shown.size(), 1);
        // The message must quote the five characters at the product's place in the label, 000A2.
        QVERIFY(f.dialogs.shown[0].contains(QStringLiteral("000A2")));
        // Unknown code: the question; No adds nothing, Yes offers the new-product window.
        f.dialogs.clear();
        // Product 12 exists, but a typed 0012 does not match it: leading zeros are dropped for
        // label barcodes and kept here.
        QCOMPARE(f.entry.enter(QStringLiteral("0012")), ItemEntry::Result::NotAdded);
        QCOMPARE(f.dialogs.shown, QStringList{QStringLiteral("这是新商品,确定要添加吗？")});
        QCOMPARE(f.dialogs.titles, QStringList{QStringLiteral("提示：")});
        QVERIFY(f.offered.isEmpty());
        // The queued true answers the next question with Yes; with nothing queued, the entry
        // before was treated as a No.
        f.dialogs.answers.enqueue(true);
        QCOMPARE(f.entry.enter(QStringLiteral("0012")), ItemEntry::Result::NotAdded);
        QCOMPARE(f.offered, QStringList{QStringLiteral("0012")});
        QCOMPARE(f.lineCount(), 0);
    }

    void databaseErrorShowsItsTextAndAddsNothing()
    {
        Fixture f;
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5"));
        // The trigger makes the insert fail after the product was found, with a text of its own
        // that the dialog has to pass on.
        TempStore::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON posxssp BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
        QCOMPARE(f.entry.enter(QStringLiteral("12")), ItemEntry::Result::NotAdded);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.shown[0].contains(QStringLiteral("磁盘已满")));
        QCOMPARE(f.lineCount(), 0);
    }

    // A store error is no "not found": once its cause is gone the next scan works.
    void scanningWorksAgainOnceTheStoreErrorIsGone()
    {
        Fixture f;
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5"));
        TempStore::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON posxssp BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        QCOMPARE(f.entry.enter(QStringLiteral("12")), ItemEntry::Result::NotAdded);
        TempStore::exec(QStringLiteral("DROP TRIGGER refuse"));
        // Forgets the message of the failed scan, so the check below sees what the second scan
        // shows.
        f.dialogs.shown.clear();
        QCOMPARE(f.entry.enter(QStringLiteral("12")), ItemEntry::Result::Added);
        QCOMPARE(f.dialogs.shown, QStringList());
        QVERIFY(f.offered.isEmpty());
        QCOMPARE(f.lineCount(), 1);
    }

    // The store on a small disk of its own, filled up and then freed again.
    void scanningWorksAgainAfterTheDiskWasFull()
    {
        // The store is not opened yet: its data folder must first become the mount point, or the
        // files would land on the ordinary disk.
        TempStore home(false);
        const QString data = QDir(home.home()).filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=2m"), QStringLiteral("tmpfs"), data})
            != 0)
            QSKIP("needs root to mount a small disk");
        // A failed check returns from the test early, so the cleanup sits in a guard. The store is
        // closed first because open files keep the disk busy, and the guard runs before home
        // removes its folder.
        auto unmount = qScopeGuard([&] {
            Store::close();
            QProcess::execute(QStringLiteral("umount"), {data});
        });
        QCOMPARE(Store::open(home.storePath()), QString());
        lbtest::ScriptedDialogs dialogs;
        session().currentOperator = QStringLiteral("小王");
        Sale sale;
        sale.renumber();
        QStringList offered;
        ItemEntryHost host;
        // weigh stays unset, which works because the port is "无" and the scale is then not asked.
        host.showUnitPrice = [](const QString &) {};
        host.scalePort = [] { return QStringLiteral("无"); };
        host.offerNewProduct = [&](const QString &code) {
            offered << code;
            return false;
        };
        ItemEntry entry(sale, host);
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5"));

        const QString filler = QDir(data).filePath(QStringLiteral("filler"));
        QFile fill(filler);
        QVERIFY(fill.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        // Writes 64 KiB blocks until one no longer fits whole.
        while (fill.write(block) == block.size()) {
        }
        fill.close();
        // Some lines may still fit into space the database already holds, so the scan is repeated
        // until one fails. The limit of 40 ends the loop if none does, and the next check then
        // reports it.
        for (int i = 0; i < 40 && entry.enter(QStringLiteral("12")) == ItemEntry::Result::Added; ++i) {
        }
        QVERIFY(!dialogs.shown.isEmpty());
        QVERIFY2(dialogs.shown.last().startsWith(QStringLiteral("磁盘已满")), qPrintable(dialogs.shown.last()));

        QVERIFY(QFile::remove(filler));
        dialogs.shown.clear();
        // How many lines went in before the disk was full is not fixed, so the check compares with
        // a count taken now.
        const int before = TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxssp")).toInt();
        QCOMPARE(entry.enter(QStringLiteral("12")), ItemEntry::Result::Added);
        QCOMPARE(dialogs.shown, QStringList());
        QVERIFY(offered.isEmpty());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxssp")).toInt(), before + 1);
    }

    void failedLookupIsNeverTakenForNewProduct()
    {
        Fixture f;
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5"));
        // With the column renamed the lookup ends in an error rather than in no rows. Taking one
        // for the other would ask the cashier to create a product that already exists.
        TempStore::exec(QStringLiteral("ALTER TABLE spxx RENAME COLUMN spmc TO spmc_gone"));
        QCOMPARE(f.entry.enter(QStringLiteral("12")), ItemEntry::Result::NotAdded);
        QVERIFY(f.offered.isEmpty());
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(!f.dialogs.shown[0].contains(QStringLiteral("新商品")));
        // Puts the column back to show that the failure left nothing behind that blocks the next
        // lookup.
        TempStore::exec(QStringLiteral("ALTER TABLE spxx RENAME COLUMN spmc_gone TO spmc"));
        QCOMPARE(f.entry.enter(QStringLiteral("12")), ItemEntry::Result::Added);
    }

    void sameProductTwiceGivesTwoLines()
    {
        Fixture f;
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("苹果"), QStringLiteral("5"));
        f.entry.enter(QStringLiteral("12"));
        f.entry.enter(QStringLiteral("12"));
        QCOMPARE(f.lineCount(), 2);
        // Records count from 0, so 1 is the second line; the two lines of 5 are not merged and
        // total 10.
        QCOMPARE(f.sale.lines()->currentRecord(), 1);
        QCOMPARE(f.sale.totalText(), QStringLiteral("10"));
    }
};

// The class with Q_OBJECT lives in this .cpp file, so its moc output has to be included after it.
QTEST_MAIN(ItemEntryTest)
#include "tst_item_entry.moc"
