/*
 * Checks the checkout's payment rules directly on their fields, without a store, a dialog or a
 * sale. Two tables drive it: one asks whether a set of figures may be settled, the other applies a
 * single rule and compares all the figures before and after. Both write the fields as one line of
 * text, which fieldsOf() reads and textOf() writes back.
 */
#include "checkout/checkout_rules.h"
#include "core/typed_figure.h"

#include <QTest>

using lb::CheckoutFields;
using lb::SelectedMember;

namespace {

// No password hash is set, so these cases turn on the balance alone.
SelectedMember member(const QString &balance)
{
    SelectedMember m;
    m.attached = true;
    m.cardNumber = QStringLiteral("8001");
    m.balance = balance;
    return m;
}

// mayExceed marks a method that may be paid beyond what is owed; the others are limited to it.
lb::PaymentMethod method(int id, const QString &name, bool mayExceed = false)
{
    lb::PaymentMethod m;
    m.id = id;
    m.name = name;
    m.mayExceed = mayExceed;
    return m;
}

// Fields written as "due cash card stored discount change | 微信 支付宝 [may exceed]".
CheckoutFields fieldsOf(const QString &text)
{
    // The left side must hold all six figures, as they are taken by index without a check.
    const QStringList sides = text.split(QStringLiteral(" | "));
    const QStringList t = sides[0].split(u' ');
    CheckoutFields f;
    f.due = t[0];
    f.cash = t[1];
    f.card = t[2];
    f.stored = t[3];
    f.discount = t[4];
    f.change = t[5];
    // A text without the right side gets three zeros, and a missing third amount becomes 0: "60 0"
    // stands for 60, 0, 0. That is why most rows name two methods only.
    const QStringList others = sides.value(1, QStringLiteral("0 0 0")).split(u' ');
    f.others = {{method(1, QStringLiteral("微信")), others.value(0)},
                {method(2, QStringLiteral("支付宝")), others.value(1)},
                {method(3, QStringLiteral("挂账"), true), others.value(2, QStringLiteral("0"))}};
    return f;
}

// Writes all three method amounts, so the expected texts below need three figures on the right
// where the inputs get by with two.
QString textOf(const CheckoutFields &f)
{
    QStringList others;
    for (const lb::OtherPayment &other : f.others)
        others << other.amount;
    return QStringList{f.due, f.cash, f.card, f.stored, f.discount, f.change}.join(u' ') + QStringLiteral(" | ")
           + others.join(u' ');
}

} // namespace

// Lets a whole member travel as a column of the test data.
Q_DECLARE_METATYPE(SelectedMember)

class OtherPaymentsRulesTest : public QObject {
    Q_OBJECT

private slots:
    // An empty refusal means the sale may be settled. For that, the cash, card, stored value,
    // discount and methods, less the change, must equal the amount due.
    void settling_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<SelectedMember>("who");
        QTest::addColumn<QString>("refusal");
        const SelectedMember none;
        QTest::newRow("exact, one method") << "100 0 0 0 0 0 | 100 0" << none << "";
        QTest::newRow("exact, two methods") << "100 0 0 0 0 0 | 60 40" << none << "";
        // 20 + 30 + 5 + 25 + 20 = 100.
        QTest::newRow("exact, with cash, card and a discount") << "100 20 30 0 5 0 | 25 20" << none << "";
        QTest::newRow("short") << "100 0 0 0 0 0 | 60 30" << none << "付款金额不正确！-10.00";
        QTest::newRow("over by a method") << "100 0 0 0 0 0 | 110 0" << none << "微信付款不能超过尚欠金额，最多 100.00 元！";
        // When two methods together go over, the first that exceeds its share is named, with the
        // other already deducted: 100 - 50 = 50.
        QTest::newRow("over by two methods")
            << "100 0 0 0 0 0 | 60 50" << none << "微信付款不能超过尚欠金额，最多 50.00 元！";
        // The limit is what the card leaves open, 100 - 80 = 20.
        QTest::newRow("over beside the card")
            << "100 0 80 0 0 0 | 0 30" << none << "支付宝付款不能超过尚欠金额，最多 20.00 元！";
        // The sum works out, 110 - 10 = 100, but change cannot be paid out of a method, so this is
        // still refused.
        QTest::newRow("over, no change written")
            << "100 0 0 0 0 10 | 110 0" << none << "微信付款不能超过尚欠金额，最多 100.00 元！";
        // Cash does not lower a method's limit: 60 is accepted beside 50 in cash, and the 10 over
        // goes back as change.
        QTest::newRow("change from cash") << "100 50 0 0 0 10 | 60 0" << none << "";
        // The same payment without the change written is 10 over; no method is at fault, so the
        // general message appears.
        QTest::newRow("change from cash not written") << "100 50 0 0 0 0 | 60 0" << none << "付款金额不正确！10.00";
        QTest::newRow("a method that may exceed") << "100 0 0 0 0 10 | 0 0 110" << none << "";
        QTest::newRow("stored value mixed in") << "100 0 0 30 0 0 | 70 0" << member("50") << "";
        // Stored value lowers the limit as the card does: 100 - 30 = 70.
        QTest::newRow("stored value mixed in, over")
            << "100 0 0 30 0 0 | 80 0" << member("50") << "微信付款不能超过尚欠金额，最多 70.00 元！";
        // The sum is exact, 60 + 40 = 100, so the only thing wrong is the balance of 50.
        QTest::newRow("stored value beyond the balance first")
            << "100 0 0 60 0 0 | 40 0" << member("50") << "您的储值卡余额不足！";
        QTest::newRow("a return refunded by a method") << "-10 0 0 0 0 0 | -10 0" << none << "";
        // For a return the amounts are negative and the limit goes by their size: 12 is beyond 10,
        // and the message names it without a sign.
        QTest::newRow("a return refunded beyond it")
            << "-10 0 0 0 0 0 | -12 0" << none << "微信付款不能超过尚欠金额，最多 10.00 元！";
        // The expected text comes from typedFigureRefusal itself, so the row checks that its
        // message is passed on whatever its wording.
        QTest::newRow("a method amount beyond range")
            << "100 0 0 0 0 0 | 1e50 0" << none << *lb::typedFigureRefusal(u"1e50", lb::Figure::Amount);
    }
    void settling()
    {
        QFETCH(QString, fields);
        QFETCH(SelectedMember, who);
        QFETCH(QString, refusal);
        // No refusal is compared as an empty text, which matches the empty expectation in the
        // table.
        const auto refused = lb::settleRefusal(fieldsOf(fields), who, [] { return QString(); });
        QCOMPARE(refused ? refused->message : QString(), refusal);
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // 50 + 60 - 100 = 10 in change.
        QTest::newRow("leaving cash counts the methods") << "leaveCash"
                                                         << "100 50 0 0 0 0 | 60 0"
                                                         << "100 50 0 0 0 10 | 60 0 0";
        // 80 of 100 is paid. The discount stays 0 and the old change of 5 is reset to 0.
        QTest::newRow("leaving cash, short: no discount made") << "leaveCash"
                                                               << "100 20 0 0 0 5 | 60 0"
                                                               << "100 20 0 0 0 0 | 60 0 0";
        QTest::newRow("leaving cash, after a discount typed") << "leaveCash"
                                                              << "100 50 0 0 5 0 | 60 0"
                                                              << "100 50 0 0 5 5 | 60 0 0";
        // 40 + 60 + 5 - 100 = 5 in change, so the methods and the discount both count.
        QTest::newRow("leaving the discount counts the methods") << "leaveDiscount"
                                                                 << "100 40 0 0 5 0 | 60 0"
                                                                 << "100 40 0 0 5 5 | 60 0 0";
        QTest::newRow("the card takes all") << "clickBankCard"
                                            << "100 0 0 0 0 0 | 60 40"
                                            << "100 0 100 0 0 0 | 0 0 0";
        QTest::newRow("opening empties the methods") << "open"
                                                     << "7 0 0 0 0 0 | 60 40"
                                                     << "7 7 0 0 0 0 | 0 0 0";
        // The number after "take" is the position in the list of methods, not the method's id.
        // Cash equal to the amount due counts as merely proposed and gives way to the method.
        QTest::newRow("remainder, cash as proposed") << "take 0"
                                                     << "100 100 0 0 0 0 | 0 0"
                                                     << "100 0 0 0 0 0 | 100 0 0";
        // Cash that differs from the amount due counts as typed by the cashier and stays, leaving
        // 70.
        QTest::newRow("remainder after typed cash") << "take 0"
                                                    << "100 30 0 0 0 0 | 0 0"
                                                    << "100 30 0 0 0 0 | 70 0 0";
        // The cash is still the full 100 and is dropped, though other fields are filled: 100 - 20
        // - 5 - 25 = 50.
        QTest::newRow("remainder after card, discount and another") << "take 1"
                                                                    << "100 100 20 0 5 0 | 25 0"
                                                                    << "100 0 20 0 5 0 | 25 50 0";
        QTest::newRow("remainder after stored value") << "take 0"
                                                      << "100 0 0 30 0 0 | 0 0"
                                                      << "100 0 0 30 0 0 | 70 0 0";
        // The method's own earlier amount is replaced, not added to: the card covers everything,
        // so the 9 becomes 0.
        QTest::newRow("remainder of nothing") << "take 1"
                                              << "100 0 100 0 0 0 | 0 9"
                                              << "100 0 100 0 0 0 | 0 0 0";
        QTest::newRow("remainder of a return") << "take 0"
                                               << "-10 -10 0 0 0 0 | 0 0"
                                               << "-10 0 0 0 0 0 | -10 0 0";
    }
    void fieldRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, before);
        QFETCH(QString, after);
        CheckoutFields f = fieldsOf(before);
        // Text that matches no named rule goes to takeRemainder, where a last word that is not a
        // number reads as position 0. A new rule therefore needs its own branch here.
        if (rule == QLatin1String("leaveCash"))
            lb::leaveCash(f);
        else if (rule == QLatin1String("leaveDiscount"))
            QVERIFY(!lb::leaveDiscount(f));
        else if (rule == QLatin1String("clickBankCard"))
            lb::clickBankCard(f);
        else if (rule == QLatin1String("open"))
            lb::openCheckout(f, f.due, SelectedMember());
        else
            lb::takeRemainder(f, rule.split(u' ').last().toInt());
        // All nine figures are compared, so a rule that changes a field it should leave alone
        // fails too.
        QCOMPARE(textOf(f), after);
    }
};

// The rules need no widgets, so a plain core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(OtherPaymentsRulesTest)
#include "tst_other_payments_rules.moc"
