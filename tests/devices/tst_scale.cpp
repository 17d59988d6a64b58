/*
 * Tests how a Scale turns serial bytes into a weight, with a SocatPair playing the device.
 * Scale::weigh opens the port, runs the callback it is given and then returns an outcome and the
 * grams. The tests send bytes and pump events inside that callback, since that is when the port is
 * read. Readings are announced through weightTextReceived while weigh is still running, and the
 * last one decides the result. weightTextOf needs no port and is tested alone.
 */
#include "devices/scale.h"
#include "support/socat_pair.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

using lb::Scale;
using lb::Weighing;
using Outcome = lb::Weighing::Outcome;

namespace {

// Plays the scale while the weighing message would be up: each chunk is sent and the
// events pumped until the scale has announced it, as the message's own loop would.
Weighing weighChunks(lbtest::SocatPair &pair, Scale &scale, const QList<QByteArray> &chunks)
{
    // Connected before weigh starts, so that no reading is missed. A QVERIFY that fails in the
    // callback leaves only the callback: weigh still returns its result, and the test is marked as
    // failed.
    QSignalSpy announced(&scale, &Scale::weightTextReceived);
    return scale.weigh(pair.devicePath(), [&] {
        for (const QByteArray &chunk : chunks) {
            // Counted before the send, so that the wait below ends on the reading of this chunk
            // and not on an earlier one. The wait also keeps two chunks from being joined into a
            // single reading.
            const qsizetype before = announced.size();
            QVERIFY(pair.sendFromFar(chunk));
            QVERIFY(QTest::qWaitFor([&] { return announced.size() > before; }));
        }
    });
}

} // namespace

class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void weightTextOf_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first five characters") << QByteArray("01234kg") << "01234";
        QTest::newRow("leading blanks") << QByteArray("  850") << "850";
        // The cut to five characters comes before the trim: the first five of " 85  kg" are " 85
        // ", which trim to "85". Trimming first would leave "85  k".
        QTest::newRow("blanks at both ends") << QByteArray(" 85  kg") << "85";
        // The length of 6 keeps the bytes after the NUL in the array, so that the cut is really
        // tested. The literal is split because "\0345" would be read as the octal escape \034 and
        // a 5.
        QTest::newRow("cut at a NUL") << QByteArray("12\0"
                                                    "345",
                                                    6)
                                      << "12";
        QTest::newRow("NUL first") << QByteArray("\0"
                                                 "1234",
                                                 5)
                                   << "";
        QTest::newRow("short") << QByteArray("7") << "7";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void weightTextOf()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, expected);
        QCOMPARE(Scale::weightTextOf(chunk), expected);
    }

    void weighing_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("grams");
        QTest::newRow("grams with unit") << QList<QByteArray>{"01234kg"} << QStringList{"01234"} << Outcome::Weight
                                         << "1234";
        QTest::newRow("leading blanks") << QList<QByteArray>{"  850"} << QStringList{"850"} << Outcome::Weight << "850";
        QTest::newRow("second chunk replaces the first")
            << QList<QByteArray>{"00500", "01234kg"} << QStringList{"00500", "01234"} << Outcome::Weight << "1234";
        // These rows tell NoData, where no text came, from Failed, where a text came but is not a
        // number. The text "abc" is announced all the same, and the grams are 0 in both cases.
        QTest::newRow("no data") << QList<QByteArray>{} << QStringList{} << Outcome::NoData << "0";
        QTest::newRow("not a number") << QList<QByteArray>{"abc"} << QStringList{"abc"} << Outcome::Failed << "0";
        // The NUL comes first, so the last text is empty, and it replaces the 01234 before it: an
        // earlier weight must not pass for the current one.
        QTest::newRow("empty last text: no weight") << QList<QByteArray>{"01234", QByteArray("\0"
                                                                                             "9",
                                                                                             2)}
                                                    << QStringList{"01234", ""} << Outcome::NoData << "0";
    }
    void weighing()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, announced);
        QFETCH(Outcome, outcome);
        QFETCH(QString, grams);

        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        Scale scale;
        QStringList texts;
        // Collects the texts in the order they are announced, so that a repeated or an extra
        // reading shows up as well as a wrong one.
        connect(&scale, &Scale::weightTextReceived, this, [&](const QString &text) { texts << text; });

        const Weighing result = weighChunks(pair, scale, chunks);
        QCOMPARE(texts, announced);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.grams.toPlainText(), grams);
    }

    // A frame as a serial link delivers it: in pieces, with short gaps between them.
    void aFrameArrivingInPiecesIsOneReading_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("gapMs");
        // The second list goes on after the fifth character: "kg\r\n" arrives when the weight text
        // is already complete, and must not become a reading of its own.
        QList<QByteArray> bytes, bytesWithEnd;
        for (char c : QByteArray("01234"))
            bytes << QByteArray(1, c);
        for (char c : QByteArray("01234kg\r\n"))
            bytesWithEnd << QByteArray(1, c);
        QTest::newRow("byte by byte") << bytes << 1;
        QTest::newRow("byte by byte with unit and line end") << bytesWithEnd << 1;
        QTest::newRow("two pieces 30 ms apart") << QList<QByteArray>{"012", "34kg"} << 30;
        QTest::newRow("whole") << QList<QByteArray>{"01234kg\r\n"} << 0;
    }
    void aFrameArrivingInPiecesIsOneReading()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, gapMs);
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        Scale scale;
        QStringList texts;
        connect(&scale, &Scale::weightTextReceived, this, [&](const QString &text) { texts << text; });
        // Unlike weighChunks, this does not wait for an announcement after each send, because all
        // the pieces together give only one.
        const Weighing result = scale.weigh(pair.devicePath(), [&] {
            for (const QByteArray &piece : pieces) {
                QVERIFY(pair.sendFromFar(piece));
                QTest::qWait(gapMs); // the reads come in between
            }
            QVERIFY(QTest::qWaitFor([&] { return !texts.isEmpty(); }));
            QTest::qWait(150); // nothing more is announced for this frame
        });
        QCOMPARE(texts, QStringList{QStringLiteral("01234")});
        QCOMPARE(result.outcome, Outcome::Weight);
        QCOMPARE(result.grams.toPlainText(), QStringLiteral("1234"));
    }

    // Leaving the callback must not lose what has been read: weigh has to take the pending "00850"
    // into its result, as 850 grams.
    void bytesStillArrivingWhenTheCashierConfirmsCount()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        Scale scale;
        const Weighing result = scale.weigh(pair.devicePath(), [&] {
            QVERIFY(pair.sendFromFar("00850"));
            QTest::qWait(30); // read, but the reading is not over yet
        });
        QCOMPARE(result.outcome, Outcome::Weight);
        QCOMPARE(result.grams.toPlainText(), QStringLiteral("850"));
    }

    // The same Scale opens the same path twice, so the first weigh must have let go of it. The
    // second result is 200, with nothing left over from the first.
    void theNextWeighingFindsThePortReleased()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        Scale scale;
        QCOMPARE(weighChunks(pair, scale, {"00100"}).outcome, Outcome::Weight);
        const Weighing second = weighChunks(pair, scale, {"00200"});
        QCOMPARE(second.outcome, Outcome::Weight);
        QCOMPARE(second.grams.toPlainText(), QStringLiteral("200"));
    }

    void theLineIsSetWhileWeighing()
    {
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        Scale scale;
        QString settings;
        // Read inside the callback, because the port is open only while weigh runs.
        scale.weigh(pair.devicePath(), [&] { settings = pair.deviceLineSettings(); });
        QCOMPARE(settings, QStringLiteral("9600 8N1 xon/xoff"));
    }

    void aPortThatCannotBeOpenedFailsWithoutWaiting_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("missing") << false;
        QTest::newRow("used by another program") << true;
    }
    void aPortThatCannotBeOpenedFailsWithoutWaiting()
    {
        QFETCH(bool, inUse);
        lbtest::SocatPair pair;
        QVERIFY2(pair.isReady(), qPrintable(pair.error()));
        // Stays open until the test ends. QSerialPort takes a port for itself alone, so the
        // scale's own open fails although the device exists.
        QSerialPort other;
        if (inUse) {
            other.setPortName(pair.devicePath());
            QVERIFY(other.open(QIODevice::ReadWrite));
        }
        Scale scale;
        QSignalSpy announced(&scale, &Scale::weightTextReceived);
        bool waited = false;
        const QString port = inUse ? pair.devicePath() : pair.devicePath() + QStringLiteral("-missing");
        const Weighing result = scale.weigh(port, [&] { waited = true; });
        QCOMPARE(result.outcome, Outcome::Failed);
        // The callback is where the cashier would be kept waiting, so it must not run at all when
        // the open fails.
        QVERIFY(!waited);
        QCOMPARE(announced.size(), 0);
    }
};

QTEST_GUILESS_MAIN(ScaleTest)
#include "tst_scale.moc"
