/*
 * Checks the store-wide discount box of the settings window: how the stored rate is shown, which
 * keys it takes, which values a save refuses and when a new rate takes effect. The Discount
 * fixture writes a rate to prt before it shows the window, since showing is what fills the box.
 * Tests then type or set a text, save, and compare both the message shown and the rate in the
 * store, so that a refusal also proves the old rate was kept.
 */
#include "core/clock.h"
#include "core/session.h"
#include "settings/settings_window.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/item_entry.h"
#include "till/sale.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

struct Discount {
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    SettingsWindow window;
    QLineEdit *box = nullptr;

    // The rate is bound as a QVariant so that a test can also store null. It has to be written
    // before show(), or the box would display the earlier rate.
    explicit Discount(const QVariant &storedRate = 1)
    {
        TempStore::exec(QStringLiteral("UPDATE prt SET zk = ?"), {storedRate});
        window.show();
        box = window.findChild<QLineEdit *>(QStringLiteral("storeDiscount"));
    }
    void save() { window.findChild<QPushButton *>(QStringLiteral("saveDiscount"))->click(); }
    // Hiding and showing again makes the window read the rate from the store, replacing the text
    // that was left in the box.
    void reopen()
    {
        window.hide();
        window.show();
    }
    static QString storedRate() { return TempStore::number(QStringLiteral("SELECT zk FROM prt")).toPlainText(); }
};

} // namespace

class DiscountTest : public QObject {
    Q_OBJECT

private slots:
    void shownWithTwoDecimals_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QVariant(1) << "1.00";
        QTest::newRow("ten percent off") << QVariant(0.9) << "0.90";
        // The display rounds instead of cutting off: 0.855 becomes 0.86, not 0.85.
        QTest::newRow("three decimals") << QVariant(0.855) << "0.86";
        // A null rate is not formatted, so the box keeps its own "1" and does not turn into "1.00"
        // or "0.00".
        QTest::newRow("no value keeps the box") << QVariant() << "1";
    }
    void shownWithTwoDecimals()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        Discount d(stored);
        QCOMPARE(d.box->text(), shown);
    }

    void onlyDigitsPointAndBackspaceAreTyped()
    {
        Discount d;
        d.box->clear();
        d.box->setFocus();
        // Of the nine keys only 0, the point, 8 and 5 get through. The filter works on keys, so
        // the tests below use setText to stand for pasted text, which the save itself has to
        // check.
        QTest::keyClicks(d.box, QStringLiteral("0a.-8,5 e"));
        QCOMPARE(d.box->text(), QStringLiteral("0.85"));
        QTest::keyClick(d.box, Qt::Key_Backspace);
        QCOMPARE(d.box->text(), QStringLiteral("0.8"));
        // Enter is dropped: it saves nothing and closes nothing.
        QTest::keyClick(d.box, Qt::Key_Return);
        QVERIFY(d.window.isVisible());
        QCOMPARE(d.dialogs.shown, QStringList());
        QCOMPARE(Discount::storedRate(), QStringLiteral("1"));
        // Esc still closes the window from this box.
        QTest::keyClick(d.box, Qt::Key_Escape);
        QVERIFY(!d.window.isVisible());
    }

    // Saved, the rate is shown on the next opening and applies from the next item
    // entered at the till.
    void savedRateAppliesToTheNextItem()
    {
        Discount d;
        session().currentOperator = QStringLiteral("小王");
        Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3.50"));
        Sale sale;
        sale.renumber();
        ItemEntryHost host;
        host.showUnitPrice = [](const QString &) {};
        // No scale is set up and an unknown product is not offered for creation, so entering the
        // item needs no device and no dialog.
        host.scalePort = [] { return QStringLiteral("无"); };
        host.weigh = [] { return Weighing(); };
        host.offerNewProduct = [](const QString &) { return false; };
        ItemEntry entry(sale, host);
        // Entered before the rate changes, so this row shows that a save leaves items already on
        // the sale alone.
        entry.enter(QStringLiteral("6901"));

        d.box->setText(QStringLiteral("0.9"));
        d.save();
        QCOMPARE(d.dialogs.shown, QStringList{QStringLiteral("折扣修改成功！")});
        QCOMPARE(Discount::storedRate(), QStringLiteral("0.9"));
        entry.enter(QStringLiteral("6901"));
        // The first row keeps factor 1 and 3.5; the second gets 3.50 × 0.9 = 3.15. The same
        // product entered twice stays two rows here.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT group_concat(dzl || '|' || zhje, ' ') FROM posxssp")).toString(),
                 QStringLiteral("1|3.5 0.9|3.15"));
        d.reopen();
        QCOMPARE(d.box->text(), QStringLiteral("0.90"));
    }

    void notANumberIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("lone point") << ".";
        QTest::newRow("two points") << "0.8.5";
        QTest::newRow("pasted letters") << "九折";
    }
    void notANumberIsRefused()
    {
        QFETCH(QString, text);
        // Starts from 0.95, not the usual 1, so that a save falling back to 1 would be noticed.
        Discount d(0.95);
        d.box->setText(text);
        d.save();
        QCOMPARE(d.dialogs.shown.size(), 1);
        QVERIFY2(d.dialogs.shown[0].contains(QStringLiteral("不是有效的折扣")), qPrintable(d.dialogs.shown[0]));
        QCOMPARE(Discount::storedRate(), QStringLiteral("0.95"));
    }

    void beyondRangeIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        // One hundredth above the limit of 9999999.99 named in the message.
        QTest::newRow("a cent beyond") << "10000000";
        // Exponent notation is read as a number, so it is refused for its size and not as invalid
        // text.
        QTest::newRow("pasted 1e35") << "1e35";
    }
    void beyondRangeIsRefused()
    {
        QFETCH(QString, text);
        Discount d(0.95);
        d.box->setText(text);
        d.save();
        QCOMPARE(d.dialogs.shown, QStringList{QStringLiteral("比例超出范围（最大9999999.99）")});
        QCOMPARE(Discount::storedRate(), QStringLiteral("0.95"));
    }

    // A factor of 0 or less would make goods free or pay the customer to take them.
    void aRateOfZeroOrLessIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "0";
        QTest::newRow("zero with decimals") << "0.00";
        // The minus key is filtered out, so a negative rate can only arrive by pasting.
        QTest::newRow("pasted negative") << "-0.9";
    }
    void aRateOfZeroOrLessIsRefused()
    {
        QFETCH(QString, text);
        Discount d(0.95);
        d.box->setText(text);
        d.save();
        QCOMPARE(d.dialogs.shown, QStringList{QStringLiteral("折扣必须大于0，例如 0.9 表示9折，修改未保存。")});
        QCOMPARE(Discount::storedRate(), QStringLiteral("0.95"));
        // The smallest rate above zero is still a rate.
        d.dialogs.clear();
        d.box->setText(QStringLiteral("0.01"));
        d.save();
        QCOMPARE(d.dialogs.shown, QStringList{QStringLiteral("折扣修改成功！")});
        QCOMPARE(Discount::storedRate(), QStringLiteral("0.01"));
    }

    void withoutAPrtRowTheSaveMakesIt()
    {
        Discount d;
        // Deleted while the window is open. An UPDATE would then match no row and still report
        // success, so the save has to insert one.
        TempStore::exec(QStringLiteral("DELETE FROM prt"));
        d.box->setText(QStringLiteral("0.8"));
        d.save();
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM prt")).toInt(), 1);
        QCOMPARE(Discount::storedRate(), QStringLiteral("0.8"));
    }
};

QTEST_MAIN(DiscountTest)
#include "tst_discount.moc"
