/*
 * Pins down the arithmetic, rounding and text forms of lb::Decimal, on which prices and quantities
 * rest. Small tables and single cases fix the rules: which way each rounding goes, what is
 * rejected, how many digits are shown. Loops over random values then hold results against a second
 * route, either integer arithmetic on the numerators or a conversion through text. Comparisons are
 * made on the text where the written form matters and on the value where digits would be lost in
 * writing. The tests share no state, and the random loops use fixed seeds, so a failure comes back
 * on the next run.
 */
#include "core/decimal.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>

using lb::Decimal;

class DecimalTest : public QObject {
    Q_OBJECT

private slots:
    void roundUpCents_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole cents unchanged") << "3.5"
                                               << "3.5";
        QTest::newRow("up") << "3.325"
                            << "3.33";
        // Up means towards the greater value, so a negative amount shrinks: -3.335 lies between
        // -3.34 and -3.33 and becomes -3.33.
        QTest::newRow("negative towards +inf") << "-3.335"
                                               << "-3.33";
        QTest::newRow("negative whole cents") << "-3.15"
                                              << "-3.15";
        // The slightest remainder past the cents adds a whole cent; this is no rounding to the
        // nearest.
        QTest::newRow("tiny above") << "2.0000001"
                                    << "2.01";
        QTest::newRow("zero") << "0"
                              << "0";
    }
    void roundUpCents()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(lb::RoundUpCents(Decimal::parseOrZero(value)).toPlainText(), expected);
    }

    void roundUpCentsOfProductsAndQuotients()
    {
        auto d = [](const char *t) { return Decimal::parseOrZero(QString::fromLatin1(t)); };
        // Exactly 0.99. In doubles the product comes out a little above that, and rounding up
        // would make it 1.00.
        QCOMPARE(lb::RoundUpCents(d("0.9") * d("1.10")).toPlainText(), QStringLiteral("0.99"));
        // Label price 12.34 on a product at 5.00: the quantity is the exact quotient.
        const Decimal q = d("12.34") / d("5");
        QCOMPARE(q.toPlainText(), QStringLiteral("2.468"));
        // 20.00 at 3.00: a third is not a finite decimal, yet price x quantity is exactly 20.
        const Decimal third = d("20") / d("3");
        // Holds only if the quotient stays the fraction 20/3. Cut to decimals and rounded, it
        // could give slightly more than 20 here and so 20.01.
        QCOMPARE(lb::RoundUpCents(d("3") * third).toPlainText(), QStringLiteral("20"));
        QCOMPARE(lb::RoundUpCents(d("3") * third * d("0.9")).toPlainText(), QStringLiteral("18"));
        QCOMPARE(lb::RoundUpCents(d("10") / d("3")).toPlainText(), QStringLiteral("3.34"));
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing zeros") << "3.50"
                                        << "3.5";
        QTest::newRow("whole") << "10.00"
                               << "10";
        QTest::newRow("fraction") << ".95"
                                  << "0.95";
        QTest::newRow("negative") << "-0.50"
                                  << "-0.5";
        // Exponents are read but not written: the text is always spelled out in plain digits.
        QTest::newRow("exponent") << "1e-05"
                                  << "0.00001";
        // Rounded to fifteen significant digits, so ...345678 ends in ...346.
        QTest::newRow("fifteen digits") << "0.123456789012345678"
                                        << "0.123456789012346";
        QTest::newRow("large") << "123456789012"
                               << "123456789012";
        // Zero never carries a sign.
        QTest::newRow("negative zero") << "-0"
                                       << "0";
    }
    void plainText()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::parseOrZero(input).toPlainText(), expected);
    }

    void thirdsShowFifteenDigits()
    {
        // Fifteen digits counted from the first that is not zero: 3.33333333333333 has fourteen
        // after the point, 0.666666666666667 has fifteen.
        QCOMPARE((Decimal(10) / Decimal(3)).toPlainText(), QStringLiteral("3.33333333333333"));
        QCOMPARE((Decimal(2) / Decimal(3)).toPlainText(), QStringLiteral("0.666666666666667"));
    }

    void parseRejects_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("point only") << ".";
        QTest::newRow("trailing letters") << "12kg";
        QTest::newRow("sign only") << "-";
    }
    void parseRejects()
    {
        QFETCH(QString, input);
        // Only parse tells bad input from a real zero; parseOrZero gives 0 for both.
        QVERIFY(!Decimal::parse(input).has_value());
        QVERIFY(Decimal::parseOrZero(input).isZero());
    }

    void fixedAndHalfEven()
    {
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("-3.5")).toFixed(2), QStringLiteral("-3.50"));
        // toFixed takes a half away from zero, unlike roundedHalfEven below.
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("0.005")).toFixed(2), QStringLiteral("0.01"));
        // A value that rounds to nothing loses its minus as well.
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("-0.001")).toFixed(2), QStringLiteral("0.00"));
        // A half goes to the even neighbour: 122.5 down to 122, 123.5 up to 124, -2.5 to -2.
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("122.5")).roundedHalfEven().toPlainText(), QStringLiteral("122"));
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("123.5")).roundedHalfEven().toPlainText(), QStringLiteral("124"));
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("-2.5")).roundedHalfEven().toPlainText(), QStringLiteral("-2"));
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("2.468")).roundedTo(2).toPlainText(), QStringLiteral("2.47"));
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("23.5")).truncated().toPlainText(), QStringLiteral("23"));
    }

    void sumsOfCentsAreExact()
    {
        Decimal sum;
        for (int i = 0; i < 10; ++i)
            sum += Decimal::parseOrZero(QStringLiteral("0.1"));
        // Ten times 0.1 added up in doubles falls just short of 1.
        QCOMPARE(sum, Decimal(1));
        QVERIFY((Decimal::parseOrZero(QStringLiteral("0.1")) + Decimal::parseOrZero(QStringLiteral("0.2"))
                 - Decimal::parseOrZero(QStringLiteral("0.3")))
                    .isZero());
    }

    void storeValuesRoundTrip()
    {
        // The double sum is 0.30000000000000004; reading it to fifteen digits gives back 0.3.
        QCOMPARE(Decimal::fromVariant(QVariant(0.1 + 0.2)).toPlainText(), QStringLiteral("0.3"));
        QCOMPARE(Decimal::fromVariant(QVariant(qlonglong(10))).toPlainText(), QStringLiteral("10"));
        // A null value, such as a NULL column, counts as zero.
        QVERIFY(Decimal::fromVariant(QVariant()).isZero());
        // The stored type depends on the value: whole numbers go out as 64-bit integers, others as
        // doubles.
        QCOMPARE(Decimal::parseOrZero(QStringLiteral("3.5")).toVariant().typeId(), int(QMetaType::Double));
        QCOMPARE(Decimal(10).toVariant().typeId(), int(QMetaType::LongLong));
    }

    // Sums and products of values within 64 bits take a short way: they still obey the
    // rules of exact fractions, and agree with the texts of the values.
    void shortArithmeticIsExact()
    {
        QRandomGenerator random(20260603);
        for (int i = 0; i < 100000; ++i) {
            // Both lie between -1000000 and 999999, so p * q stays within about 10^12 and the
            // expected values cannot overflow.
            const qint64 p = qint64(random.bounded(2000000)) - 1000000, q = qint64(random.bounded(2000000)) - 1000000;
            const Decimal a = Decimal::fraction(p, 100), b = Decimal::fraction(q, 1000);
            // p/100 + q/1000 over the common denominator is (10p + q)/1000.
            QCOMPARE(a + b, Decimal::fraction(p * 10 + q, 1000));
            QCOMPARE(a * b, Decimal::fraction(p * q, 100000));
            QCOMPARE((a + b) - b, a);
            if (!b.isZero())
                QCOMPARE(a * b / b, a);
            // The product's numerator has at most thirteen digits, so the fifteen-digit text loses
            // nothing and reads back equal.
            QCOMPARE(Decimal::parseOrZero((a * b).toPlainText()), a * b);
        }
    }

    // A value of up to 15 digits over a power of ten is written out whole, the short way:
    // its digits with the point placed, no trailing zeros after it.
    void plainTextOfShortDecimals()
    {
        QRandomGenerator random(20260602);
        for (int i = 0; i < 100000; ++i) {
            // One to fifteen digits, with short lengths as likely as long ones, and either sign.
            const qint64 m =
                qint64(random.generate64() % quint64(std::pow(10.0, 1 + random.bounded(15)))) * (random.bounded(2) ? 1 : -1);
            const int k = int(random.bounded(19)); // a Decimal holds 18 decimals at most
            // Padding to k + 1 digits keeps one before the point: m = 5 with k = 3 becomes 0005
            // and then 0.005.
            QString digits = QString::number(std::abs(m)).rightJustified(k + 1, u'0');
            digits.insert(digits.size() - k, u'.');
            // Runs while the point is still in place, so it stops there and keeps the zeros of a
            // whole number: 100. ends as 100.
            while (digits.endsWith(u'0') && digits.contains(u'.'))
                digits.chop(1);
            if (digits.endsWith(u'.'))
                digits.chop(1);
            const QString expected = m == 0 ? QStringLiteral("0") : (m < 0 ? u'-' + digits : digits);
            QCOMPARE(Decimal::fraction(m, Decimal::Int(std::pow(10.0, k))).toPlainText(), expected);
        }
    }

    // The conversions between doubles and decimals take a short way when the value
    // allows it (a few digits over a power of ten): whatever the value, they give what
    // going through the texts gives.
    void doublesAgreeWithTheirTexts()
    {
        QRandomGenerator random(20260601);
        // Mixes powers of ten, other products of 2 and 5, which still end as decimals, and 3, 6,
        // 7, 30 and 99, which may not.
        const qint64 denominators[] =
            {1,    2,       4,       5,          8,      10, 16, 20,  25,   64,    3,       7,         30,
             1000, 1000000, 1 << 20, 1000000000, 390625, 6,  99, 128, 1024, 40960, 2000000, 100000000, 1000000000000000000};
        // Compares the bits, because == would take 0.0 and -0.0 as equal.
        const auto sameDouble = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        for (int i = 0; i < 200000; ++i) {
            // At most eighteen digits, which still fit into a qint64.
            const int digits = 1 + int(random.bounded(18));
            qint64 numerator = qint64(random.generate64() % quint64(std::pow(10.0, digits)));
            if (random.bounded(2))
                numerator = -numerator;
            const Decimal value = Decimal::fraction(numerator, denominators[random.bounded(int(std::size(denominators)))]);
            const double viaText = value.toPlainText().toDouble();
            QVERIFY2(sameDouble(value.toDouble(), viaText), qPrintable(value.toPlainText()));

            double d = viaText;
            // Three kinds of double: the nearest neighbour of a decimal's double, one with random
            // bits, or the decimal's double itself.
            switch (random.bounded(3)) {
            case 0:
                d = std::nextafter(d, random.bounded(2) ? 1e300 : -1e300);
                break;
            case 1: {
                // Gives exponents from 2^-50 to 2^49. The mask below keeps the random sign and
                // mantissa and replaces the eleven exponent bits, so infinity and NaN cannot
                // arise.
                const quint64 exponent = 1023 - 50 + random.bounded(100);
                const quint64 bits = (random.generate64() & ~(quint64(0x7ff) << 52)) | (exponent << 52);
                std::memcpy(&d, &bits, sizeof d);
                break;
            }
            default:
                break;
            }
            const Decimal read = Decimal::fromVariant(QVariant(d));
            // The value is read as its fifteen-digit text; the failure message shows seventeen,
            // enough to identify the double.
            QVERIFY2(read == Decimal::parseOrZero(QString::number(d, 'g', 15)), qPrintable(QString::number(d, 'g', 17)));
        }
    }

    // Rounding works on values whose scaled products do not fit in 128 bits, and far
    // finer values are cut to 18 decimals, halves upwards.
    void roundingOfLargeAndFineValues_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 digits to cents") << "round2"
                                            << "123456789012345678901234567.895"
                                            << "123456789012345678901234567.9";
        QTest::newRow("30 digits up to cents") << "ceil2"
                                               << "12345678901234567890123456.901"
                                               << "12345678901234567890123456.91";
        // Here a half goes away from zero, while ceil2 below takes a negative value towards zero.
        QTest::newRow("negative half away") << "round2"
                                            << "-1.005"
                                            << "-1.01";
        QTest::newRow("negative up to cents") << "ceil2"
                                              << "-3.335"
                                              << "-3.33";
        QTest::newRow("28 decimals cut to 18") << "parse"
                                               << "1.0000000000000000000000000001"
                                               << "1";
        // The fraction is 1.7 units of the 18th decimal and becomes 2.
        QTest::newRow("negative cut to 18, half up") << "parse"
                                                     << "-1.0000000000000000017"
                                                     << "-1.000000000000000002";
        QTest::newRow("square of 30 digits") << "square"
                                             << "123456789012345678901234567890"
                                             << "";
    }
    void roundingOfLargeAndFineValues()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // value() throws if the text is rejected, so a bad row cannot pass as zero.
        const Decimal d = Decimal::parse(value).value();
        if (operation == QLatin1String("square")) {
            (void)(d * d); // only that it stays defined: beyond the shop's range
            return;
        }
        // The parse rows take the value as it is: the cut to 18 decimals has already happened in
        // parse.
        const Decimal result = operation == QLatin1String("round2")  ? d.roundedTo(2)
                               : operation == QLatin1String("ceil2") ? d.ceilTo(2)
                                                                     : d;
        // Compared as values, since toPlainText would keep only fifteen of the 30 digits.
        QCOMPARE(result, Decimal::parse(expected).value());
    }
};

// Needs no application object, as nothing here uses an event loop or widgets.
QTEST_APPLESS_MAIN(DecimalTest)
#include "tst_decimal.moc"
