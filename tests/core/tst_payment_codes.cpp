/*
 * Checks payment code rules, each made of two texts: the allowed prefixes, as a list of numbers
 * and ranges, and the allowed code lengths. One table asks whether a code fits a rule, the other
 * whether the rule itself is refused. The two meet in a rule that cannot be kept:
 * paymentCodeRuleRefusal reports it, and paymentCodeMatches lets no code through it.
 */
#include "core/payment_codes.h"

#include <QtTest>

using lb::PaymentCodeRule;

// Makes the rule known to Qt's meta-type system, so that a table column can hold it and QFETCH can
// read it back.
Q_DECLARE_METATYPE(lb::PaymentCodeRule)

namespace {

// Prefixes first, then lengths: a code of 18 digits that starts with 10 to 15, both ends included.
const PaymentCodeRule kWeChat{QStringLiteral("10-15"), QStringLiteral("18")};
const PaymentCodeRule kAlipay{QStringLiteral("25-30"), QStringLiteral("16-24")};

} // namespace

class PaymentCodesTest : public QObject {
    Q_OBJECT

private slots:
    void codesAgainstRules_data()
    {
        QTest::addColumn<PaymentCodeRule>("rule");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("matches");
        QTest::newRow("WeChat, first prefix") << kWeChat << "100000000000000001" << true;
        QTest::newRow("WeChat, last prefix") << kWeChat << "159999999999999999" << true;
        // The prefix is read from the digits as they stand, leading zero included: 09 lies just
        // below 10.
        QTest::newRow("WeChat, prefix below") << kWeChat << "099999999999999999" << false;
        QTest::newRow("WeChat, prefix above") << kWeChat << "160000000000000000" << false;
        QTest::newRow("WeChat, 17 digits") << kWeChat << "13000000000000000" << false;
        QTest::newRow("WeChat, 19 digits") << kWeChat << "1300000000000000000" << false;
        QTest::newRow("WeChat, a letter") << kWeChat << "13000000000000000A" << false;
        QTest::newRow("Alipay, 16 digits") << kAlipay << "2500000000000000" << true;
        QTest::newRow("Alipay, 24 digits") << kAlipay << "300000000000000000000000" << true;
        QTest::newRow("Alipay, 15 digits") << kAlipay << "280000000000000" << false;
        QTest::newRow("Alipay, 25 digits") << kAlipay << "2800000000000000000000000" << false;
        QTest::newRow("Alipay, prefix 31") << kAlipay << "3100000000000000" << false;
        // A blank after the comma is accepted, so 88 is found as the second prefix.
        QTest::newRow("a list of prefixes") << PaymentCodeRule{"62, 88", "19"} << "8812345678901234567" << true;
        QTest::newRow("a list, one missing") << PaymentCodeRule{"62,88", "19"} << "7712345678901234567" << false;
        // Items of one list may differ in length: a code fits by its first digit 9 or by its first
        // three digits, here 625, which lies between 620 and 629.
        QTest::newRow("prefixes of two lengths") << PaymentCodeRule{"9,620-629", "16"} << "6251234567890123" << true;
        QTest::newRow("no prefixes: no codes") << PaymentCodeRule{"", ""} << "130000000000000000" << false;
        // 13 lies between the two numbers, yet a range written backwards is not turned round; it
        // matches nothing.
        QTest::newRow("a rule that cannot be kept") << PaymentCodeRule{"15-10", "18"} << "130000000000000000" << false;
        QTest::newRow("an empty code") << kWeChat << "" << false;
    }
    void codesAgainstRules()
    {
        QFETCH(PaymentCodeRule, rule);
        QFETCH(QString, code);
        QFETCH(bool, matches);
        QCOMPARE(lb::paymentCodeMatches(rule, code), matches);
    }

    void rulesThatCannotBeKept_data()
    {
        QTest::addColumn<PaymentCodeRule>("rule");
        QTest::addColumn<bool>("refused");
        // An empty rule is a valid one that accepts no code. Filling in only one of its two halves
        // is what gets refused.
        QTest::newRow("none") << PaymentCodeRule{"", ""} << false;
        QTest::newRow("WeChat") << kWeChat << false;
        QTest::newRow("Alipay") << kAlipay << false;
        QTest::newRow("prefixes without lengths") << PaymentCodeRule{"10-15", ""} << true;
        QTest::newRow("lengths without prefixes") << PaymentCodeRule{"", "18"} << true;
        QTest::newRow("a range backwards") << PaymentCodeRule{"15-10", "18"} << true;
        // Both ends of one range need the same number of digits, otherwise it is unclear how many
        // digits of a code to compare.
        QTest::newRow("ends of two lengths") << PaymentCodeRule{"9-10", "18"} << true;
        QTest::newRow("a word") << PaymentCodeRule{"微信", "18"} << true;
        QTest::newRow("three ends") << PaymentCodeRule{"1-2-3", "18"} << true;
        QTest::newRow("length zero") << PaymentCodeRule{"10", "0"} << true;
        // The whole range of lengths has to start at 10 or more; the valid upper end 18 does not
        // save it.
        QTest::newRow("shorter than a code") << PaymentCodeRule{"10", "9-18"} << true;
        QTest::newRow("the shortest") << PaymentCodeRule{"10", "10"} << false;
        // The comma at the end leaves an empty second item, which is refused and not skipped.
        QTest::newRow("an empty item") << PaymentCodeRule{"10,", "18"} << true;
    }
    void rulesThatCannotBeKept()
    {
        QFETCH(PaymentCodeRule, rule);
        QFETCH(bool, refused);
        // Only the presence of a refusal is compared, so its wording can change without touching
        // this table.
        QCOMPARE(lb::paymentCodeRuleRefusal(rule).has_value(), refused);
    }
};

QTEST_GUILESS_MAIN(PaymentCodesTest)
#include "tst_payment_codes.moc"
