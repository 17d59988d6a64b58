#include "devices/customer_display.h"
#include "support/socat_pair.h"

#include <QFile>
#include <QTest>

using lb::CustomerDisplay;
using Kind = lb::CustomerDisplay::Kind;

// A till without a working display pays nothing for it at each scan: a port that did
// not open is tried again only after a while, or at once when the setting changes.
class DisplayPortRetryTest : public QObject {
    Q_OBJECT

private slots:
    void aPortThatDidNotOpenIsTriedAgainAfterAWhile()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        const QString later = pair.devicePath() + QStringLiteral("-later");
        CustomerDisplay display(std::chrono::milliseconds(500));
        display.show(later, QStringLiteral("1"), Kind::UnitPrice);

        QVERIFY(QFile::link(pair.devicePath(), later)); // the display is plugged in
        display.show(later, QStringLiteral("2"), Kind::UnitPrice);
        QVERIFY(pair.receiveAtFar(1, 200).isEmpty());

        QTest::qWait(600);
        display.show(later, QStringLiteral("3"), Kind::UnitPrice);
        const QByteArray expected = CustomerDisplay::frame(QStringLiteral("3"), Kind::UnitPrice);
        QCOMPARE(pair.receiveAtFar(expected.size()), expected);
    }

    void aChangedPortIsTriedAtOnce()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        CustomerDisplay display(std::chrono::hours(1));
        display.show(pair.devicePath() + QStringLiteral("-missing"), QStringLiteral("1"), Kind::UnitPrice);
        display.show(pair.devicePath(), QStringLiteral("2"), Kind::UnitPrice);
        const QByteArray expected = CustomerDisplay::frame(QStringLiteral("2"), Kind::UnitPrice);
        QCOMPARE(pair.receiveAtFar(expected.size()), expected);
    }
};

QTEST_GUILESS_MAIN(DisplayPortRetryTest)
#include "tst_display_port_retry.moc"
