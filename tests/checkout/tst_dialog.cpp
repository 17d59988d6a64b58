/*
 * Drives the checkout dialog through real key and mouse events and judges it by the field texts,
 * the focus, the messages recorded and the rows left in the store. A test adds its sale lines, and
 * a member if it needs one, before open(), because open() loads the sale and the dialog fills in
 * its proposals at that point. Moving the focus is an action in itself: leaving the cash or
 * discount field runs that field's rule, so the order in which a test visits fields decides the
 * figures it finds. Comparing the recorded messages with an empty list proves that no box came up
 * on the way.
 */
#include "checkout_fixture.h"

#include "core/password_hash.h"

#include <QKeyEvent>

using checkouttest::Checkout;
using lbtest::TempStore;

namespace {

// Records like the scripted boxes, but each message takes the focus away from the
// checkout while it is up, as a real message box does, and gives it back after.
class FocusTakingBoxes : public lbtest::ScriptedDialogs {
public:
    // Keeps a plain pointer to the window that gets the focus back; the owner must outlive this
    // object.
    explicit FocusTakingBoxes(QWidget *owner) : owner_(owner) {}

    // The text is recorded first, then the focus really goes away and comes back before the call
    // returns, so the caller's focus handling runs while the message is still in progress. A
    // failed QVERIFY here leaves only this function; the test that triggered the message runs on,
    // marked as failed.
    void message(const QString &text, const QString &title) override
    {
        ScriptedDialogs::message(text, title);
        // Without a parent the line edit is a top-level window, so activating it takes the
        // activation from the checkout.
        QLineEdit box;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        // Waiting until the owner is active again means the focus events have been delivered
        // before the dialog's code resumes after the message.
        owner_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner_));
    }

private:
    QWidget *owner_;
};

} // namespace

class CheckoutDialogTest : public QObject {
    Q_OBJECT

private slots:
    void window()
    {
        // The dialog is never opened here, so these are the texts it has from construction. Edit8
        // can be expected at 1 whatever test ran before, because the fixture's destructor writes 1
        // back.
        Checkout till;
        QCOMPARE(till.dialog.objectName(), QStringLiteral("TForm2"));
        QCOMPARE(till.dialog.windowTitle(), QStringLiteral("商品结算"));
        // A window of fixed size, as tall as ever and as wide as its amount fields need.
        QCOMPARE(till.dialog.minimumSize(), till.dialog.maximumSize());
        QCOMPARE(till.dialog.height(), 415);
        QVERIFY(till.dialog.width() >= 389);
        QCOMPARE(till.button("Button1")->text(), QStringLiteral("结账(/)"));
        QCOMPARE(till.button("Button2")->text(), QStringLiteral("抹零"));
        const QStringList starts = {"Edit1=0", "Edit2=0", "Edit3=0", "Edit4=", "Edit5=", "Edit6=0", "Edit7=0", "Edit8=1"};
        for (const QString &start : starts) {
            // The split keeps empty parts, so "Edit4=" still gives two entries and the expected
            // text is the empty one.
            const QStringList pair = start.split(u'=');
            QCOMPARE(till.text(qPrintable(pair[0])), pair[1]);
        }
        QVERIFY(till.edit("Edit3")->isReadOnly());
        QVERIFY(till.edit("Edit5")->isReadOnly());
    }

    void amountFieldsTakeDigitsPointAndBackspace_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *name : {"Edit1", "Edit6", "Edit7", "Edit2", "Edit8"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Of the typed keys only 1, 2, the point and 5 get through, which gives 12.5; letters, the
    // minus, the space and the plus are dropped.
    void amountFieldsTakeDigitsPointAndBackspace()
    {
        QFETCH(QString, field);
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        till.type(qPrintable(field), QStringLiteral("1a2-.b 5x+"));
        QLineEdit *edit = till.edit(qPrintable(field));
        // The character is put into a hand-built event with key code 0 and only a text, as input
        // that matches no key of the keyboard. sendEvent delivers it before returning, so the next
        // comparison already covers it.
        QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("五"));
        QApplication::sendEvent(edit, &chinese);
        QCOMPARE(edit->text(), QStringLiteral("12.5"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        // A figure ending in the point is allowed to stand while it is being edited.
        QCOMPARE(edit->text(), QStringLiteral("12."));
        // Ctrl+A selects the amount, and what is typed next replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Typed straight into the field and not through type(), which would select the text itself
        // and hide a Ctrl+A that did nothing.
        QTest::keyClicks(edit, QStringLiteral("7"));
        QCOMPARE(edit->text(), QStringLiteral("7"));
        // Refused keys are dropped silently, without a message.
        QCOMPARE(till.boxes.shown, QStringList());
        // The remark is free text.
        till.type("Edit4", QStringLiteral("ab 1"));
        QCOMPARE(till.text("Edit4"), QStringLiteral("ab 1"));
    }

    void enterMovesToSettleAndSecondEnterSettles()
    {
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        QCOMPARE(till.text("Edit5"), QStringLiteral("93.5"));
        // With no member attached, opening proposes the whole amount due as cash.
        QCOMPARE(till.text("Edit1"), QStringLiteral("93.5"));
        QCOMPARE(till.focused(), QStringLiteral("Edit1"));
        till.type("Edit1", QStringLiteral("100"));
        // The first Enter only leaves the cash field: its rule writes the change, 100 - 93.5 =
        // 6.5, and the focus goes to the settle button with nothing posted yet.
        till.press(Qt::Key_Return);
        QCOMPARE(till.focused(), QStringLiteral("Button1"));
        QCOMPARE(till.text("Edit3"), QStringLiteral("6.5"));
        QCOMPARE(till.text("Edit2"), QStringLiteral("0"));
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxsd").toInt(), 0);
        QVERIFY(till.dialog.isVisible());
        // press() goes to whatever has the focus, now the settle button. The keypad's Enter is
        // used here and Return above, so both keys are covered.
        till.press(Qt::Key_Enter);
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxsd").toInt(), 1);
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(till.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(till.boxes.shown, QStringList());
    }

    void enterOnReadOnlyFieldsDoesNothing()
    {
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        // Edit4, the remark, is in this list although it can be typed in: Enter neither moves on
        // from it nor settles the sale.
        for (const char *name : {"Edit3", "Edit5", "Edit4"}) {
            till.edit(name)->setFocus(Qt::TabFocusReason);
            till.press(Qt::Key_Return);
            QCOMPARE(till.focused(), QString::fromLatin1(name));
        }
        QVERIFY(till.dialog.isVisible());
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxsd").toInt(), 0);
    }

    void escClosesWithNothingPosted_data()
    {
        QTest::addColumn<QString>("from");
        for (const char *name : {"Edit1", "Edit2", "Edit4", "Edit8", "Button1"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Closing must leave the sale as it was: both lines still in posxssp, the total 93.5 + 4 x 2 =
    // 101.5, the same receipt number and no row in posxsd.
    void escClosesWithNothingPosted()
    {
        QFETCH(QString, from);
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        Checkout::addLine("2", "4", "2");
        QVERIFY(till.open());
        const QString number = till.sale.number();
        // Looked up as a plain QWidget because one of the rows names a button, for which edit()
        // would return null.
        QWidget *target = till.dialog.findChild<QWidget *>(from);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!till.dialog.isVisible());
        QCOMPARE(till.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxssp").toInt(), 2);
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxsd").toInt(), 0);
        QCOMPARE(till.sale.lines()->recordCount(), 2);
        QCOMPARE(till.sale.totalText(), QStringLiteral("101.5"));
        QCOMPARE(till.sale.number(), number);
        QCOMPARE(till.boxes.shown, QStringList());
    }

    void tabOrder()
    {
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        // Starting on the settle button, ten Tabs visit the ten stops once and end where they
        // began. The proposed cash covers the sale exactly, so no leave rule finds a shortfall
        // that could hold the focus.
        till.button("Button1")->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (int i = 0; i < 10; ++i) {
            till.press(Qt::Key_Tab);
            visited << till.focused();
        }
        QCOMPARE(visited, (QStringList{"Edit2", "Edit3", "Edit4", "Edit5", "Button2", "Edit1", "Edit6", "Edit7", "Edit8",
                                       "Button1"}));
        QCOMPARE(till.boxes.shown, QStringList());
    }

    void openingProposesStoredValue()
    {
        Checkout till;
        Checkout::addLine("1", "80", "1");
        till.attachMember("8001", "100");
        // Set before opening, so that the empty remark below shows that opening clears it.
        till.edit("Edit4")->setText(QStringLiteral("旧备注"));
        QVERIFY(till.open());
        // The balance of 100 covers the 80 due, so the whole amount is proposed as stored value,
        // cash stays at 0 and the focus starts in the stored value field.
        QCOMPARE(till.text("Edit7"), QStringLiteral("80"));
        QCOMPARE(till.text("Edit1"), QStringLiteral("0"));
        QCOMPARE(till.text("Edit4"), QString());
        QCOMPARE(till.focused(), QStringLiteral("Edit7"));
    }

    void leavingCashWithShortfallGivesDiscount()
    {
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        till.type("Edit1", QStringLiteral("90"));
        till.press(Qt::Key_Tab); // to the bank card field
        // Cash of 90 against 93.5 leaves 3.5 open, and the rule books it as a discount instead of
        // refusing. This holds where no other payment methods are offered.
        QCOMPARE(till.text("Edit2"), QStringLiteral("3.5"));
        QCOMPARE(till.text("Edit3"), QStringLiteral("0"));
    }

    // The shortfall message shows once and the focus stays in the discount field, also
    // when the box takes the focus as a real one does.
    void leavingDiscountShortKeepsFocus_data()
    {
        QTest::addColumn<bool>("boxTakesFocus");
        QTest::newRow("scripted box") << false;
        QTest::newRow("box taking the focus") << true;
    }
    void leavingDiscountShortKeepsFocus()
    {
        QFETCH(bool, boxTakesFocus);
        Checkout till;
        FocusTakingBoxes realBoxes(&till.dialog);
        // realBoxes exists in both data rows, so the scripted row has to name till.boxes as the
        // dialogs in use.
        if (!boxTakesFocus)
            lb::setDialogs(&till.boxes);
        lbtest::ScriptedDialogs &boxes = boxTakesFocus ? realBoxes : till.boxes;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        till.type("Edit1", QStringLiteral("90"));
        // Moving here leaves the cash field, which first writes a discount of 3.5; type() selects
        // that and replaces it with 1. Then 90 + 1 = 91 is 2.50 short of 93.5.
        till.type("Edit2", QStringLiteral("1"));
        // A marker no rule would produce from these figures: if it is still 7 afterwards, the
        // refused leave has not touched the change.
        till.edit("Edit3")->setText(QStringLiteral("7"));
        till.press(Qt::Key_Return);
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("付款金额不足:-2.50")});
        QCOMPARE(till.focused(), QStringLiteral("Edit2"));
        QCOMPARE(till.text("Edit3"), QStringLiteral("7"));
        // A click into the cash field: the box again, and the cash field is never left.
        till.click("Edit1");
        // Exactly one more message: giving the focus back to the discount field must not run the
        // rule a second time.
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(till.focused(), QStringLiteral("Edit2"));
        QCOMPARE(till.text("Edit2"), QStringLiteral("1"));
        QCOMPARE(till.text("Edit3"), QStringLiteral("7"));
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxsd").toInt(), 0);
    }

    // Another window taking the focus is not a leave of the field.
    void switchingWindowsRunsNoRule()
    {
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        till.type("Edit1", QStringLiteral("90"));
        QLineEdit other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Had the leave rule run, this would already read 3.5, as it does after the Enter below.
        QCOMPARE(till.text("Edit2"), QStringLiteral("0"));
        till.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&till.dialog));
        QCOMPARE(till.focused(), QStringLiteral("Edit1"));
        // A real leave, with the same 90 still in the field, now runs the rule.
        till.press(Qt::Key_Return);
        QCOMPARE(till.text("Edit2"), QStringLiteral("3.5"));
    }

    void bankCardClick()
    {
        Checkout till;
        Checkout::addLine("1", "93.5", "1");
        QVERIFY(till.open());
        till.type("Edit1", QStringLiteral("100"));
        till.click("Edit6");
        // The click puts the whole amount due on the card. Cash of 100 would mean 6.5 in change,
        // so the zeros below show that the click resets cash and change as well.
        QCOMPARE(till.text("Edit6"), QStringLiteral("93.5"));
        QCOMPARE(till.text("Edit1"), QStringLiteral("0"));
        QCOMPARE(till.text("Edit3"), QStringLiteral("0"));
        QCOMPARE(till.text("Edit2"), QStringLiteral("0"));
        QCOMPARE(till.focused(), QStringLiteral("Edit6"));
    }

    // Enter in the rate field applies the rate to the stored value; the refusal of an
    // unbalanced payment sends the cashier to the discount field.
    void rateThenDiscountThenSettle()
    {
        Checkout till;
        Checkout::addLine("1", "10.01", "1");
        // The member carries a password hash, so each attempt to settle asks for the password and
        // needs an input queued beforehand.
        till.attachMember("8001", "100", lb::makePasswordHash(QStringLiteral("123"), lb::HashCost::Minimal));
        QVERIFY(till.open());
        till.type("Edit8", QStringLiteral("0.9"));
        till.press(Qt::Key_Return);
        // 10.01 x 0.9 = 9.009, rounded to 9.01.
        QCOMPARE(till.text("Edit7"), QStringLiteral("9.01"));
        QCOMPARE(till.focused(), QStringLiteral("Button1"));
        till.boxes.inputs.enqueue({true, QStringLiteral("123")});
        till.press(Qt::Key_Return);
        // The password is asked before the balance is checked: 9.01 against 10.01 is then refused
        // as 1.00 short.
        QCOMPARE(till.boxes.shown,
                 (QStringList{QStringLiteral("输入密码........"), QStringLiteral("付款金额不正确！-1.00")}));
        QCOMPARE(till.focused(), QStringLiteral("Edit2"));
        till.type("Edit2", QStringLiteral("1"));
        till.press(Qt::Key_Return);
        // With 1 as discount, 9.01 + 1 meets the 10.01 due. Leaving the discount field does not
        // work out the stored value again.
        QCOMPARE(till.text("Edit7"), QStringLiteral("9.01"));
        QCOMPARE(till.text("Edit3"), QStringLiteral("0"));
        // Emptied so that the lists compared below hold the second attempt alone.
        till.boxes.clear();
        till.boxes.inputs.enqueue({true, QStringLiteral("123")});
        till.press(Qt::Key_Return);
        QCOMPARE(till.boxes.shown, QStringList{QStringLiteral("输入密码........")});
        QCOMPARE(till.boxes.titles, QStringList{QStringLiteral("请输入密码！")});
        QCOMPARE(till.boxes.maskedInputs, QList<bool>{true});
        QVERIFY(!till.dialog.isVisible());
        // The discount is posted in its own column, apart from the stored value actually taken.
        QCOMPARE(TempStore::number("SELECT czk FROM posxsd").toPlainText(), QStringLiteral("9.01"));
        QCOMPARE(TempStore::number("SELECT yhje FROM posxsd").toPlainText(), QStringLiteral("1"));
    }

    void rateKeepsItsTextForTheRun()
    {
        Checkout till;
        Checkout::addLine("1", "10", "1");
        QVERIFY(till.open());
        till.type("Edit8", QStringLiteral("0.95"));
        till.press(Qt::Key_Return);
        // Enter in the rate field applies the rate to the proposed cash: 10 x 0.95 = 9.5.
        QCOMPARE(till.text("Edit1"), QStringLiteral("9.5"));
        till.press(Qt::Key_Escape);
        QVERIFY(till.open());
        QCOMPARE(till.text("Edit8"), QStringLiteral("0.95"));
        // Opening again keeps the text of the rate but does not apply it; the full 10 is proposed
        // until Enter is pressed in the rate field.
        QCOMPARE(till.text("Edit1"), QStringLiteral("10"));
        // A second dialog starts with the same rate, so the text is kept beyond the life of a
        // single dialog. That is why the fixture has to reset it.
        lb::CheckoutDialog another(till.sale);
        QCOMPARE(another.findChild<QLineEdit *>(QStringLiteral("Edit8"))->text(), QStringLiteral("0.95"));
    }
};

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(CheckoutDialogTest)
#include "tst_dialog.moc"
