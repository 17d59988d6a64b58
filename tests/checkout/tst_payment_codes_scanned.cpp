/*
 * Drives the settlement dialog the way a barcode scanner would, typing a payment code and Enter
 * into an amount field, and checks which payment method receives the open amount. The prefix and
 * length rules come from the rows addMethods() writes to the temporary store. A recording provider
 * shows where the code ends up; it is installed globally, so it is removed after each test. The
 * last test uses the till's item entry, where the same rules keep a payment code from being taken
 * for a product.
 */
#include "checkout_fixture.h"

#include "checkout/payment_provider.h"
#include "till/item_entry.h"

#include <QFile>

using namespace checkouttest;
using lbtest::TempStore;

namespace {

// Eighteen digits beginning with 13: method 1's rule asks for a prefix from 10 to 15 and a length
// of 18.
const QString kWeChatCode = QStringLiteral("134567890123456789");
// Nineteen digits beginning with 28, inside method 2's prefixes 25-30 and lengths 16-24 and
// outside both of method 1's limits.
const QString kAlipayCode = QStringLiteral("2812345678901234567");

// Method 3 has empty rules and so is picked by no code here; it lends its amount field as a place
// to scan into.
void addMethods()
{
    TempStore::exec(QStringLiteral("INSERT INTO payment_method (id, mc, sort_order, enabled, code_prefixes, code_lengths)"
                                   " VALUES (1, '微信', 1, 1, '10-15', '18'), (2, '支付宝', 2, 1, '25-30', '16-24'),"
                                   " (3, '代金券', 3, 1, '', '')"));
}

// Stands in for a provider's interface: what it was handed.
class RecordingProvider : public lb::PaymentProvider {
public:
    // Borrowed, not owned: the list must stay alive for as long as take() or refund() can be
    // called.
    QStringList *calls;
    explicit RecordingProvider(QStringList *into) : calls(into) {}
    lb::ProviderAnswer take(const lb::PaymentMethod &method, const lb::Decimal &amount, const QString &code) override
    {
        *calls << QStringLiteral("take %1 %2 %3").arg(method.name, amount.toPlainText(), code);
        return {true, QStringLiteral("ref")};
    }
    lb::ProviderAnswer refund(const lb::PaymentMethod &method, const lb::Decimal &amount, const QString &) override
    {
        *calls << QStringLiteral("refund %1 %2").arg(method.name, amount.toPlainText());
        return {true};
    }
    lb::ProviderAnswer query(const lb::PaymentMethod &, const QString &) override { return {true}; }
};

} // namespace

class PaymentCodesScannedTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each test function and data row, also after a failed one, so a
    // provider whose list has gone out of scope is not left for the next test.
    void cleanup() { lb::setPaymentProvider(nullptr); }

    // A scanner types the code and Enter into whatever amount field has the focus.
    void aScanPicksTheMethodByItsRule_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("cash");
        QTest::newRow("WeChat into the cash field") << "Edit1" << kWeChatCode << "OtherPayment1"
                                                    << "0";
        QTest::newRow("Alipay into the card field") << "Edit6" << kAlipayCode << "OtherPayment2"
                                                    << "0";
        QTest::newRow("WeChat into a method's field") << "OtherPayment3" << kWeChatCode << "OtherPayment1"
                                                      << "0";
    }
    void aScanPicksTheMethodByItsRule()
    {
        QFETCH(QString, field);
        QFETCH(QString, code);
        QFETCH(QString, method);
        QFETCH(QString, cash);
        Checkout till;
        addMethods();
        Checkout::addLine("A", "12.5", "2");
        QVERIFY(till.open());
        till.edit(qPrintable(field))->setFocus(Qt::TabFocusReason);
        // Focus by Tab selects a line edit's text; end(false) drops the selection and puts the
        // cursor last. The digits therefore land behind the amount already shown, and the dialog
        // has to tell the two apart.
        till.edit(qPrintable(field))->end(false);
        QTest::keyClicks(till.edit(qPrintable(field)), code);
        till.press(Qt::Key_Return);
        QCOMPARE(till.boxes.shown, QStringList());
        // The whole 12.5 x 2 = 25 goes to the method whose rule fits, whichever field was scanned
        // into.
        QCOMPARE(till.text(qPrintable(method)), QStringLiteral("25"));
        QCOMPARE(till.text("Edit1"), cash);
        QVERIFY(!till.text(qPrintable(field)).contains(code));
        QCOMPARE(till.focused(), QStringLiteral("Button1"));
    }

    // The code goes to the provider alone: neither the store nor the log holds it.
    void theCodeReachesTheProviderAndIsKeptNowhere()
    {
        Checkout till;
        QStringList calls;
        lb::setPaymentProvider(std::make_unique<RecordingProvider>(&calls));
        addMethods();
        Checkout::addLine("A", "12.5", "2");
        QVERIFY(till.open());
        till.type("Edit1", "5");
        // Typed behind the 5 already entered. After Enter the 5 must stand again, and the method
        // gets the rest, 25 - 5 = 20.
        QTest::keyClicks(till.edit("Edit1"), kAlipayCode);
        till.press(Qt::Key_Return);
        QCOMPARE(till.text("Edit1"), QStringLiteral("5"));
        QCOMPARE(till.text("OtherPayment2"), QStringLiteral("20"));
        till.press(Qt::Key_Return);
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(calls, QStringList{"take 支付宝 20 " + kAlipayCode});
        QCOMPARE(rows(QStringLiteral("SELECT sfje, xj FROM posxsd")), QStringList{"sfje=25 xj=5"});
        lb::Store::close();
        for (const QString &path : QDir(till.store.home()).entryList(QDir::Files))
            for (const QString &file : {till.store.home() + u'/' + path}) {
                QFile stored(file);
                QVERIFY(stored.open(QIODevice::ReadOnly));
                // Digits are the same bytes in Latin-1, UTF-8 and GBK, so one search covers text
                // in each of these encodings.
                QVERIFY2(!stored.readAll().contains(kAlipayCode.toLatin1()), qPrintable(file));
            }
        QDir data(till.store.home() + QStringLiteral("/data"));
        for (const QString &path : data.entryList(QDir::Files)) {
            QFile stored(data.filePath(path));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QVERIFY2(!stored.readAll().contains(kAlipayCode.toLatin1()), qPrintable(path));
        }
    }

    void aCodeOfNoRuleSaysSo()
    {
        Checkout till;
        addMethods();
        Checkout::addLine("A", "12.5", "2");
        QVERIFY(till.open());
        // Sixteen digits fit method 2's length of 16-24, but 99 lies in neither prefix range:
        // length alone must not pick a method.
        till.type("Edit1", "9912345678901234");
        till.press(Qt::Key_Return);
        QCOMPARE(till.boxes.shown, QStringList{"这个付款码不属于任何支付方式：请核对“支付方式”里的付款码规则。"});
        QCOMPARE(till.text("Edit1"), QStringLiteral("0"));
        QCOMPARE(till.text("OtherPayment1"), QStringLiteral("0"));
        QVERIFY(till.dialog.isVisible());
    }

    // Without other methods the fields read a long number as they always did.
    void withoutMethodsALongNumberIsAnAmount()
    {
        Checkout till;
        Checkout::addLine("A", "12.5", "2");
        QVERIFY(till.open());
        till.type("Edit1", kWeChatCode);
        till.press(Qt::Key_Return);
        QCOMPARE(till.text("Edit1"), kWeChatCode);
        QCOMPARE(till.focused(), QStringLiteral("Button1"));
    }

    void aPaymentCodeInTheTillsCodeFieldIsNoProduct()
    {
        Checkout till;
        addMethods();
        QStringList offered;
        lb::ItemEntryHost host;
        host.showUnitPrice = [](const QString &) {};
        host.scalePort = [] { return QStringLiteral("无"); };
        host.offerNewProduct = [&](const QString &code) {
            offered << code;
            return false;
        };
        lb::ItemEntry entry(till.sale, host);
        // The same entry object is asked three times while the table changes beneath it, so the
        // rules cannot be kept from its construction.
        QCOMPARE(entry.enter(kWeChatCode), lb::ItemEntry::Result::PaymentCode);
        QCOMPARE(till.boxes.shown, QStringList{"这是顾客的微信付款码，不是商品：请在结算窗口扫描。"});
        // Switched off, the method's codes are codes like any other.
        till.boxes.clear();
        TempStore::exec(QStringLiteral("UPDATE payment_method SET enabled = 0"));
        QCOMPARE(entry.enter(kWeChatCode), lb::ItemEntry::Result::NotAdded);
        QCOMPARE(till.boxes.shown, QStringList{"这是新商品,确定要添加吗？"});
        // A product of that code is a product.
        till.boxes.clear();
        // Enabled again so that the code matches method 2's rule once more; otherwise Added would
        // not show that a product on file goes before the rule.
        TempStore::exec(QStringLiteral("UPDATE payment_method SET enabled = 1"));
        TempStore::addProduct(kAlipayCode, QStringLiteral("长码商品"), QStringLiteral("3"));
        QCOMPARE(entry.enter(kAlipayCode), lb::ItemEntry::Result::Added);
        QCOMPARE(till.boxes.shown, QStringList());
    }
};

QTEST_MAIN(PaymentCodesScannedTest)
#include "tst_payment_codes_scanned.moc"
