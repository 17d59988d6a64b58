/*
 * Checks what a customer display is sent, first as plain bytes and then over a serial link. The
 * frame table compares CustomerDisplay::frame with literal bytes. The port tests call show on the
 * device end of a SocatPair and read at its far end, building what they expect with frame itself.
 * They therefore prove delivery, order and the choice of port, while the byte layout is pinned
 * down by the table alone.
 */
#include "devices/customer_display.h"
#include "support/socat_pair.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using lb::CustomerDisplay;
using Kind = lb::CustomerDisplay::Kind;

class CustomerDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest drops these patterns at the end of each test function, so they are set here and not
    // once for the class. The dot matches a message of one character or more, and the missing-port
    // test relies on it to show that a failed open stays silent.
    void init()
    {
        // The display never says anything, not even a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    }

    void frame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("expected");
        // The digit after 1B 6C is the start position, 9 less the count of digits, the point not
        // counted: "3.5" has two digits, so 9 - 2 = 7, sent as 0x37. The literal is split before
        // the text because a hex escape takes in all the hex digits that follow it, and "\x373"
        // would be one escape.
        QTest::newRow("3.5 unit price") << "3.5" << Kind::UnitPrice
                                        << QByteArray("\x0C\x1B\x6C\x37"
                                                      "3.5"
                                                      "\x1B\x73\x31");
        QTest::newRow("12 unit price") << "12" << Kind::UnitPrice
                                       << QByteArray("\x0C\x1B\x6C\x37"
                                                     "12"
                                                     "\x1B\x73\x31");
        // Five digits give 9 - 5 = 4. The last byte is 0x32 for a total, where a unit price has
        // 0x31.
        QTest::newRow("123.45 total") << "123.45" << Kind::Total
                                      << QByteArray("\x0C\x1B\x6C\x34"
                                                    "123.45"
                                                    "\x1B\x73\x32");
        QTest::newRow("8 digits start at 1") << "12345678" << Kind::UnitPrice
                                             << QByteArray("\x0C\x1B\x6C\x31"
                                                           "12345678"
                                                           "\x1B\x73\x31");
        QTest::newRow("8 digits and point start at 1") << "1234567.8" << Kind::Total
                                                       << QByteArray("\x0C\x1B\x6C\x31"
                                                                     "1234567.8"
                                                                     "\x1B\x73\x32");
        // Nine digits would give position 0, so the position command is left out whole and the
        // text follows the 0x0C directly.
        QTest::newRow("9 digits: no position") << "123456789" << Kind::Total
                                               << QByteArray("\x0C"
                                                             "123456789"
                                                             "\x1B\x73\x32");
    }
    void frame()
    {
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, expected);
        QCOMPARE(CustomerDisplay::frame(text, kind), expected);
    }

    void outputsReachTheDeviceOnOnePortKeptOpen()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        CustomerDisplay display;
        display.show(pair.devicePath(), QStringLiteral("3.5"), Kind::UnitPrice);
        QCOMPARE(pair.deviceLineSettings(), QStringLiteral("2400 8N1 none"));
        // Once open, the port no longer needs its name: a reopening would fail here.
        QVERIFY(QFile::remove(pair.devicePath()));
        display.show(pair.devicePath(), QStringLiteral("123.45"), Kind::Total);

        const QByteArray expected = CustomerDisplay::frame(QStringLiteral("3.5"), Kind::UnitPrice)
                                    + CustomerDisplay::frame(QStringLiteral("123.45"), Kind::Total);
        // The length asked for is that of both frames together, so their order is checked as well
        // as their contents.
        QCOMPARE(pair.receiveAtFar(expected.size()), expected);
    }

    void aChangeOfPortGoesToTheNewPort()
    {
        lbtest::SocatPair first;
        lbtest::SocatPair second;
        QVERIFY2(first.isReady(), qPrintable(first.error()));
        QVERIFY2(second.isReady(), qPrintable(second.error()));
        CustomerDisplay display;
        display.show(first.devicePath(), QStringLiteral("1"), Kind::UnitPrice);
        display.show(second.devicePath(), QStringLiteral("2"), Kind::UnitPrice);
        // Going back is tested too: the first far end must get "1" and then "3", with nothing of
        // "2" between them.
        display.show(first.devicePath(), QStringLiteral("3"), Kind::Total);

        const QByteArray toFirst = CustomerDisplay::frame(QStringLiteral("1"), Kind::UnitPrice)
                                   + CustomerDisplay::frame(QStringLiteral("3"), Kind::Total);
        const QByteArray toSecond = CustomerDisplay::frame(QStringLiteral("2"), Kind::UnitPrice);
        QCOMPARE(first.receiveAtFar(toFirst.size()), toFirst);
        QCOMPARE(second.receiveAtFar(toSecond.size()), toSecond);
    }

    void aMissingPortIsIgnoredAndALaterPortStillWorks()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        CustomerDisplay display;
        const QString missing = pair.devicePath() + QStringLiteral("-missing");
        display.show(missing, QStringLiteral("3.5"), Kind::UnitPrice);
        // Shown twice so that a call after a failed open is covered as well; neither may warn nor
        // spoil the open of the working port.
        display.show(missing, QStringLiteral("3.5"), Kind::UnitPrice);
        display.show(pair.devicePath(), QStringLiteral("12"), Kind::UnitPrice);

        // The 3.5 is lost for good: it is not kept back and sent once a port opens.
        const QByteArray expected = CustomerDisplay::frame(QStringLiteral("12"), Kind::UnitPrice);
        QCOMPARE(pair.receiveAtFar(expected.size()), expected);
    }
};

QTEST_GUILESS_MAIN(CustomerDisplayTest)
#include "tst_customer_display.moc"
