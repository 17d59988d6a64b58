/*
 * Checks the arithmetic and the refusals of the checkout with plain values, without a dialog or a
 * store. The money fields travel as one line of six texts: fieldsOf() unpacks it, a rule changes
 * the fields in place, and textOf() packs them again for the comparison. A rule that touches a
 * field it should leave alone therefore fails its row too. The tables follow a checkout in order:
 * how it opens, what each field does when left or clicked, and what is checked before it settles.
 */
#include "checkout/checkout_rules.h"
#include "core/password_hash.h"

#include <QTest>

using lb::CheckoutFields;
using lb::SelectedMember;

namespace {

// The balance stays text, as the rules receive it. Leaving out the hash gives a member without a
// password; a default SelectedMember stands for no member at all.
SelectedMember member(const QString &balance, const QString &passwordHash = QString())
{
    SelectedMember m;
    m.attached = true;
    m.cardNumber = QStringLiteral("8001");
    m.name = QStringLiteral("张三");
    m.balance = balance;
    m.passwordHash = passwordHash;
    return m;
}

// Fields written as "due cash card stored discount change".
CheckoutFields fieldsOf(const QString &text)
{
    // The text must hold six parts with single spaces between them, since each index is read
    // unchecked. The parts are not parsed, so "0.0" and "1..2" reach the rules as written.
    const QStringList t = text.split(u' ');
    CheckoutFields f;
    f.due = t[0];
    f.cash = t[1];
    f.card = t[2];
    f.stored = t[3];
    f.discount = t[4];
    f.change = t[5];
    return f;
}

// Uses the order of fieldsOf(). The comparison is by text, so "9.5" and "9.50" count as different.
QString textOf(const CheckoutFields &f)
{
    return QStringList{f.due, f.cash, f.card, f.stored, f.discount, f.change}.join(u' ');
}

} // namespace

// Lets a SelectedMember be a column of the test tables.
Q_DECLARE_METATYPE(SelectedMember)

class CheckoutRulesTest : public QObject {
    Q_OBJECT

private slots:
    void opening_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<SelectedMember>("who");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("focusStored");
        QTest::newRow("no member") << "93.5" << SelectedMember() << "93.5 93.5 0 0 0 0" << false;
        // The stored value pays as much as it can, 50, and cash is set to the remaining 30.
        QTest::newRow("balance below total") << "80" << member("50") << "80 30 0 50 0 0" << false;
        QTest::newRow("balance above total") << "80" << member("100") << "80 0 0 80 0 0" << true;
        // Stored takes the text of the total, "80", and not that of the balance, "80.00".
        QTest::newRow("balance equal to total") << "80" << member("80.00") << "80 0 0 80 0 0" << true;
        // Here stored keeps the balance's own text, while cash is calculated: 80 - 12.50 = 67.5,
        // without a trailing zero.
        QTest::newRow("balance as the till shows it") << "80" << member("12.50") << "80 67.5 0 12.50 0 0" << false;
        QTest::newRow("balance 0") << "80" << member("0") << "80 80 0 0 0 0" << false;
        // A debt is not offered as payment, nor added to the cash.
        QTest::newRow("balance negative") << "80" << member("-5") << "80 80 0 0 0 0" << false;
    }
    void opening()
    {
        QFETCH(QString, total);
        QFETCH(SelectedMember, who);
        QFETCH(QString, expected);
        QFETCH(bool, focusStored);
        // Leftovers from an earlier checkout: opening must overwrite all six amounts and clear the
        // remark, but keep the rate.
        CheckoutFields f = fieldsOf(QStringLiteral("1 7 8 9 2 3"));
        f.rate = QStringLiteral("0.9");
        f.remark = QStringLiteral("old");
        const lb::OpeningFocus focus = lb::openCheckout(f, total, who);
        QCOMPARE(textOf(f), expected);
        // The focus goes to the stored value only when the balance covers the whole total.
        QCOMPARE(focus == lb::OpeningFocus::StoredValue, focusStored);
        QCOMPARE(f.remark, QString());
        QCOMPARE(f.rate, QStringLiteral("0.9"));
    }

    // Each rule on fields "due cash card stored discount change".
    void fieldRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("after");
        // 100 - 93.5 = 6.5 is given back, and the old discount of 2 is dropped.
        QTest::newRow("cash over: change") << "cash"
                                           << "93.5 100 0 0 2 0"
                                           << "1"
                                           << "93.5 100 0 0 0 6.5";
        // The missing 93.5 - 90 = 3.5 becomes the discount, and the old change is cleared.
        QTest::newRow("cash short: discount") << "cash"
                                              << "93.5 90 0 0 0 4"
                                              << "1"
                                              << "93.5 90 0 0 3.5 0";
        QTest::newRow("cash exact") << "cash"
                                    << "93.5 93.5 0 0 1 1"
                                    << "1"
                                    << "93.5 93.5 0 0 0 0";
        // All three payments count: 20 + 30 + 40 = 90, which is 10 more than due.
        QTest::newRow("cash with card and stored") << "cash"
                                                   << "80 20 30 40 0 0"
                                                   << "1"
                                                   << "80 20 30 40 0 10";
        // Unreadable text counts as 0, so the whole 10 becomes discount, but the field keeps what
        // was typed.
        QTest::newRow("cash not a number") << "cash"
                                           << "10 1..2 0 0 0 0"
                                           << "1"
                                           << "10 1..2 0 0 10 0";
        // In doubles 0.1 + 0.2 is slightly more than 0.3 and would leave a tiny change.
        QTest::newRow("cash cents that sum exactly") << "cash"
                                                     << "0.3 0.1 0.2 0 5 5"
                                                     << "1"
                                                     << "0.3 0.1 0.2 0 0 0";
        // The discount is kept as entered and counts as a payment: 90 + 5 - 93.5 = 1.5.
        QTest::newRow("discount covers: change") << "discount"
                                                 << "93.5 90 0 0 5 0"
                                                 << "1"
                                                 << "93.5 90 0 0 5 1.5";
        QTest::newRow("discount exact") << "discount"
                                        << "93.5 90 0 0 3.5 9"
                                        << "1"
                                        << "93.5 90 0 0 3.5 0";
        // When the sum falls short, even the old change of 7 stays.
        QTest::newRow("discount short: unchanged") << "discount"
                                                   << "93.5 90 0 0 0 7"
                                                   << "1"
                                                   << "93.5 90 0 0 0 7";
        // 10.01 x 0.9 = 9.009, rounded to cents.
        QTest::newRow("rate on stored value") << "rate"
                                              << "10.01 0 0 10.01 0 0"
                                              << "0.9"
                                              << "10.01 0 0 9.01 0 0";
        // The rate applies to the amount due, 10 x 0.5 = 5, not to the 3 already in the field.
        // Applying it twice gives the same result.
        QTest::newRow("rate on stored uses due") << "rate"
                                                 << "10 5 0 3 0 0"
                                                 << "0.5"
                                                 << "10 5 0 5 0 0";
        QTest::newRow("rate on cash") << "rate"
                                      << "10 10 0 0 0 0"
                                      << "0.95"
                                      << "10 9.5 0 0 0 0";
        // On cash the rate applies to what the field holds now, so a second use compounds: 9.5 x
        // 0.95 = 9.025, rounded to 9.03.
        QTest::newRow("rate on cash again") << "rate"
                                            << "10 9.5 0 0 0 0"
                                            << "0.95"
                                            << "10 9.03 0 0 0 0";
        // Without this exception the stored 3 would turn into the full 10.
        QTest::newRow("rate 1 changes nothing") << "rate"
                                                << "10 10 0 3 0 0"
                                                << "1"
                                                << "10 10 0 3 0 0";
        QTest::newRow("rate 1.0 is a rate") << "rate"
                                            << "10 10 0 0 0 0"
                                            << "1.0"
                                            << "10 10 0 0 0 0";
        // Stored is compared as text here: "0.0" is not "0", so the rate goes to the stored value
        // and cash stays at 10.
        QTest::newRow("rate with stored 0.0") << "rate"
                                              << "10 10 0 0.0 0 0"
                                              << "0.9"
                                              << "10 10 0 9 0 0";
        // With neither cash nor stored value, the card amount is left as it is.
        QTest::newRow("rate nothing to apply") << "rate"
                                               << "10 0 10 0 0 0"
                                               << "0.9"
                                               << "10 0 10 0 0 0";
        // The card takes the whole amount due and the other payments, discount and change go to 0.
        QTest::newRow("bank card") << "card"
                                   << "93.5 100 5 7 2 6"
                                   << "1"
                                   << "93.5 0 93.5 0 0 0";
        // Cash becomes the whole part of the amount due and the discount the rest. Card, stored
        // and change are neither counted nor altered.
        QTest::newRow("round off") << "roundoff"
                                   << "23.5 30 1 2 0 3"
                                   << "1"
                                   << "23.5 23 1 2 0.5 3";
        QTest::newRow("round off whole") << "roundoff"
                                         << "23 30 0 0 4 0"
                                         << "1"
                                         << "23 23 0 0 0 0";
        // Rounds toward zero, to -3 and not -4, so the discount is negative as well.
        QTest::newRow("round off return") << "roundoff"
                                          << "-3.7 0 0 0 0 0"
                                          << "1"
                                          << "-3.7 -3 0 0 -0.7 0";
    }
    void fieldRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, before);
        QFETCH(QString, rate);
        QFETCH(QString, after);
        CheckoutFields f = fieldsOf(before);
        f.rate = rate;
        if (rule == QLatin1String("cash"))
            lb::leaveCash(f);
        else if (rule == QLatin1String("discount"))
            lb::leaveDiscount(f);
        else if (rule == QLatin1String("rate"))
            lb::applyRate(f);
        else if (rule == QLatin1String("card"))
            lb::clickBankCard(f);
        else
            lb::roundOff(f);
        QCOMPARE(textOf(f), after);
        QCOMPARE(f.rate, rate);
    }

    // The message gives paid minus due with two decimals, 90 - 93.5 = -3.50. Once the discount
    // closes the gap there is no message.
    void leavingDiscountShortShowsSignedShortfall()
    {
        CheckoutFields f = fieldsOf(QStringLiteral("93.5 90 0 0 0 7"));
        QCOMPARE(lb::leaveDiscount(f), std::optional<QString>(QStringLiteral("付款金额不足:-3.50")));
        f = fieldsOf(QStringLiteral("93.5 90 0 0 3.5 7"));
        QCOMPARE(lb::leaveDiscount(f), std::nullopt);
    }

    // Where several things are wrong, the rows fix which message wins: the range comes before the
    // password, the password before the balance, the balance before the sum.
    void settleChecks_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<SelectedMember>("who");
        QTest::addColumn<QStringList>("typed"); // answers to the password box, in order
        QTest::addColumn<QString>("message");   // empty: passes
        QTest::addColumn<bool>("focusDiscount");
        QTest::addColumn<int>("passwordAsked");
        const QString hash = lb::makePasswordHash(QStringLiteral("123"), lb::HashCost::Minimal);
        QTest::newRow("balanced cash") << "93.5 100 0 0 0 6.5" << SelectedMember() << QStringList() << "" << false << 0;
        QTest::newRow("stored without member")
            << "10 0 0 10 0 0" << SelectedMember() << QStringList() << "没有输入会员，您不能使用储值卡付款！" << false << 0;
        QTest::newRow("stored 0.0 without member passes")
            << "10 10 0 0.0 0 0" << SelectedMember() << QStringList() << "" << false << 0;
        QTest::newRow("stored 0 asks no password")
            << "10 10 0 0 0 0" << member("5", hash) << QStringList() << "" << false << 0;
        // The password is asked unless the text is exactly "0", whereas the row above without a
        // member shows that check going by value.
        QTest::newRow("stored 0.0 asks the password")
            << "10 10 0 0.0 0 0" << member("5", hash) << QStringList{"123"} << "" << false << 1;
        QTest::newRow("right password") << "10 0 0 10 0 0" << member("50", hash) << QStringList{"123"} << "" << false << 1;
        QTest::newRow("wrong password") << "10 0 0 10 0 0" << member("50", hash) << QStringList{"124"} << "密码不正确！"
                                        << false << 1;
        // A cancelled box returns an empty text, which fails against a hash but passes for a
        // member with no password.
        QTest::newRow("cancel is empty: wrong")
            << "10 0 0 10 0 0" << member("50", hash) << QStringList{""} << "密码不正确！" << false << 1;
        QTest::newRow("cancel is empty: no password set")
            << "10 0 0 10 0 0" << member("50") << QStringList{""} << "" << false << 1;
        QTest::newRow("password before balance")
            << "10 0 0 10 0 0" << member("5", hash) << QStringList{"x"} << "密码不正确！" << false << 1;
        QTest::newRow("balance short") << "10 0 0 10 0 0" << member("9.99", hash) << QStringList{"123"}
                                       << "您的储值卡余额不足！" << false << 1;
        // The balance is compared even when nothing is paid from it: -1 is less than 0.
        QTest::newRow("negative balance with nothing stored")
            << "10 10 0 0 0 0" << member("-1") << QStringList() << "您的储值卡余额不足！" << false << 0;
        // Both checks would fail, as 9 does not cover 10 and 10 + 5 is not 10.
        QTest::newRow("balance before the sum")
            << "10 0 0 10 5 0" << member("9", hash) << QStringList{"123"} << "您的储值卡余额不足！" << false << 1;
        QTest::newRow("short") << "93.5 93 0 0 0 0" << SelectedMember() << QStringList() << "付款金额不正确！-0.50" << true
                               << 0;
        // Too much is refused as well: the payments and the discount, less the change, must equal
        // the amount due.
        QTest::newRow("over") << "93.5 100 0 0 0 0" << SelectedMember() << QStringList() << "付款金额不正确！6.50" << true
                              << 0;
        QTest::newRow("cents balance exactly")
            << "0.3 0.1 0.2 0 0 0" << SelectedMember() << QStringList() << "" << false << 0;
        QTest::newRow("mixed cents balance exactly")
            << "100.7 50.1 20.2 30.3 0.1 0" << member("40", hash) << QStringList{"123"} << "" << false << 1;
        const QString beyond = QStringLiteral("金额超出范围（最大9999999.99）");
        QTest::newRow("cash at the range's end settles")
            << "9999999.99 9999999.99 0 0 0 0" << SelectedMember() << QStringList() << "" << false << 0;
        // 10000000 - 9999990 is the 10 due, so only the range check can stop this row.
        QTest::newRow("cash beyond range, though balanced")
            << "10 10000000 0 0 0 9999990" << SelectedMember() << QStringList() << beyond << false << 0;
        QTest::newRow("card beyond range")
            << "10 0 99999999999999999999 0 0 0" << SelectedMember() << QStringList() << beyond << false << 0;
        QTest::newRow("discount beyond range")
            << "10 10 0 0 1e35 0" << SelectedMember() << QStringList() << beyond << false << 0;
        // An empty list and a count of 0 show that the box never opens.
        QTest::newRow("stored beyond range, before the password")
            << "10 0 0 10000000 0 0" << member("50", hash) << QStringList() << beyond << false << 0;
        QTest::newRow("text that is no number reads 0")
            << "5 5 1..2 0 0 0" << SelectedMember() << QStringList() << "" << false << 0;
    }
    void settleChecks()
    {
        QFETCH(QString, fields);
        QFETCH(SelectedMember, who);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(bool, focusDiscount);
        QFETCH(int, passwordAsked);
        int asked = 0;
        // Stands in for the password box. value() gives an empty text past the end of the list, so
        // an unexpected extra question shows up in the count instead of crashing.
        const auto refusal = lb::settleRefusal(fieldsOf(fields), who, [&] { return typed.value(asked++); });
        QCOMPARE(asked, passwordAsked);
        QCOMPARE(refusal ? refusal->message : QString(), message);
        // A passing row has no refusal to look at, so its focusDiscount column goes unused.
        if (refusal)
            QCOMPARE(refusal->focusDiscount, focusDiscount);
    }
};

// The rules are plain functions, so no application object is needed.
QTEST_APPLESS_MAIN(CheckoutRulesTest)
#include "tst_rules.moc"
