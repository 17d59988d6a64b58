/*
 * Checks how the checkout dialog offers, fills and settles the shop's other payment methods. The
 * methods are rows of payment_method, read each time the dialog opens, so a test must add or
 * change them before open(). Each enabled method gets a field named OtherPayment plus its id.
 * Settling asks the cashier to confirm the money, and the tests queue those answers in advance
 * because the question comes up inside the key press or click.
 */
#include "checkout_fixture.h"

#include "store/payment_methods.h"

#include <QGroupBox>

using namespace checkouttest;
using lbtest::TempStore;

namespace {

// The ids run against the sort order on purpose of the checks: id 2 stands before id 1, so
// ordering by id would show. Id 3 is disabled and must get no field.
void addMethods()
{
    TempStore::exec(QStringLiteral("INSERT INTO payment_method (id, mc, sort_order, enabled, code_prefixes, code_lengths)"
                                   " VALUES (1, '支付宝', 2, 1, '25-30', '16-24'), (2, '微信', 1, 1, '10-15', '18'),"
                                   " (3, '挂账', 3, 0, '', '')"));
}

} // namespace

class OtherPaymentsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theEnabledMethodsStandUnderThePaymentBox()
    {
        Checkout till;
        addMethods();
        Checkout::addLine("A", "25", "4");
        QVERIFY(till.open());
        QVERIFY(till.dialog.findChild<QGroupBox *>(QStringLiteral("otherPayments"))->isVisible());
        QCOMPARE(till.text("OtherPayment2"), QStringLiteral("0"));
        QCOMPARE(till.text("OtherPayment1"), QStringLiteral("0"));
        QVERIFY(!till.edit("OtherPayment3"));
        QVERIFY(till.dialog.height() > 415);
        QVERIFY(till.edit("OtherPayment2")->x() < till.edit("OtherPayment1")->x()); // in their order
        // The fields below the payment box move down to make room for it.
        QVERIFY(till.edit("Edit2")->y() > till.edit("OtherPayment2")->y() + till.edit("OtherPayment2")->height());

        // Switched off again: the window is as it always was.
        till.dialog.hide();
        // The fields are built on opening, so the change shows only after the dialog has been
        // hidden and opened again.
        TempStore::exec(QStringLiteral("UPDATE payment_method SET enabled = 0"));
        QVERIFY(till.open());
        QVERIFY(!till.edit("OtherPayment2"));
        QCOMPARE(till.dialog.height(), 415);
        QCOMPARE(till.edit("Edit2")->y(), 164);
    }

    void theKeyTakesTheRemainderAndTheSalePosts()
    {
        Checkout till;
        addMethods();
        Checkout::addLine("A", "25", "4");
        QVERIFY(till.open());
        till.type("Edit1", "30");
        // Only the focus is set, without typing, because Space acts as a command in this field and
        // not as text.
        till.edit("OtherPayment2")->setFocus(Qt::TabFocusReason);
        till.press(Qt::Key_Space);
        // 100 - 30 = 70. The shortfall left by the cash field was not turned into a discount, as
        // it would be with no other methods on offer; otherwise nothing would remain to take.
        QCOMPARE(till.text("OtherPayment2"), QStringLiteral("70"));
        QCOMPARE(till.text("Edit1"), QStringLiteral("30"));
        till.press(Qt::Key_Return);
        QCOMPARE(till.focused(), QStringLiteral("Button1"));
        till.boxes.answers << true; // the cashier saw the customer's phone confirm it
        till.press(Qt::Key_Return);
        QCOMPARE(till.boxes.shown, QStringList{"顾客已用微信付款 70.00 元了吗？"});
        QVERIFY(!till.dialog.isVisible());
        // The 70 counts in sfje but appears in none of the cash, card and stored value columns.
        QCOMPARE(rows(QStringLiteral("SELECT yfje, sfje, xj, xyk, czk FROM posxsd")),
                 QStringList{"yfje=100 sfje=100 xj=30 xyk=0 czk=0"});
    }

    void notConfirmedByTheCashierIsNotSettled()
    {
        Checkout till;
        addMethods();
        Checkout::addLine("A", "25", "4");
        QVERIFY(till.open());
        till.edit("OtherPayment1")->setFocus(Qt::TabFocusReason);
        // The cash is still the proposed 100 here, so the method takes over the whole amount.
        till.press(Qt::Key_Space);
        till.click("Button1");
        // No answer is queued, which counts as not confirmed: the sale stays open and unposted.
        QCOMPARE(till.boxes.shown, (QStringList{"顾客已用支付宝付款 100.00 元了吗？", "收银员没有确认，未结账。"}));
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(rows(QStringLiteral("SELECT id FROM posxsd")), QStringList());
    }

    void aPostingThatFailsGivesThePaymentBack()
    {
        Checkout till;
        addMethods();
        Checkout::addLine("A", "25", "4");
        // The trigger makes SQLite refuse the sale's row, so the posting fails after the customer
        // has already paid.
        TempStore::exec(
            QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON posxsd BEGIN SELECT RAISE(ABORT, 'full'); END"));
        QVERIFY(till.open());
        till.type("Edit1", "30");
        till.type("OtherPayment2", "70");
        // The first answer confirms the payment, the second that it was given back.
        till.boxes.answers << true << true;
        till.click("Button1");
        // Only the first and last messages are compared, which leaves open what is shown between
        // them.
        QCOMPARE(till.boxes.shown.first(), QStringLiteral("顾客已用微信付款 70.00 元了吗？"));
        QCOMPARE(till.boxes.shown.last(), QStringLiteral("已用微信退还顾客 70.00 元了吗？"));
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(rows(QStringLiteral("SELECT id FROM posxsd")), QStringList());
    }

    void aMethodBeyondTheRemainderIsRefused()
    {
        Checkout till;
        addMethods();
        Checkout::addLine("A", "25", "4");
        QVERIFY(till.open());
        till.type("Edit1", "0");
        till.type("OtherPayment1", "120");
        // The first Enter moves to the settle button, the second tries to settle.
        till.press(Qt::Key_Return);
        till.press(Qt::Key_Return);
        // The refusal is the only message, so the cashier is not asked to confirm an amount that
        // cannot be accepted.
        QCOMPARE(till.boxes.shown, QStringList{"支付宝付款不能超过尚欠金额，最多 100.00 元！"});
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(rows(QStringLiteral("SELECT id FROM posxsd")), QStringList());
    }
};

QTEST_MAIN(OtherPaymentsDialogTest)
#include "tst_other_payments_dialog.moc"
