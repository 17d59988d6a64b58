/*
 * Sends jobs through a raw CUPS queue and reads them back from the sink that takes the printer's
 * place. One server and one sink serve all the tests, so a test must take the jobs it prints, or
 * the next one would find them.
 */
#include "devices/raw_printer.h"
#include "support/cups_server.h"

#include <QTest>

class RawPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(cups_.start(), qPrintable(cups_.error()));
        QVERIFY2(cups_.addRawQueue(QStringLiteral("receipt"), sink_.port()), qPrintable(cups_.error()));
    }

    void deliversEveryByteUnchanged()
    {
        // Lengths are given because a NUL would otherwise end the literal. The parts add up to 2 +
        // 4 + 6 + 256 + 5 = 273 bytes, and the loop alone covers every byte value.
        QByteArray data("\x1b\x40", 2);
        data += QByteArray("\x00\xff\x0d\x0a", 4);
        data += QByteArray("\xb5\xa5\xba\xc5\xa3\xba", 6); // 单号： in GBK
        for (int i = 0; i < 256; ++i)
            data += char(i);
        data += QByteArray("\x1b\x70\x00\x64\x64", 5);

        QVERIFY(lb::PrintRaw(QStringLiteral("receipt"), QStringLiteral("PaperFeed"), data));
        const std::optional<QByteArray> job = sink_.takeJob();
        QVERIFY(job);
        QCOMPARE(job->toHex(), data.toHex());
    }

    void eachCallIsOneJob()
    {
        QVERIFY(lb::PrintRaw(QStringLiteral("receipt"), QStringLiteral("PaperFeed"), "first"));
        QVERIFY(lb::PrintRaw(QStringLiteral("receipt"), QStringLiteral("PaperFeed"), "second"));
        // A job that does not come reads as "timeout", and two calls merged into one job would
        // read "firstsecond".
        QCOMPARE(sink_.takeJob().value_or("timeout"), QByteArray("first"));
        QCOMPARE(sink_.takeJob().value_or("timeout"), QByteArray("second"));
    }

    void refusesWithoutPrinting_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("empty name") << QString();
        QTest::newRow("unknown queue") << QStringLiteral("no-such-printer");
    }
    void refusesWithoutPrinting()
    {
        QFETCH(QString, printer);
        QVERIFY(!lb::PrintRaw(printer, QStringLiteral("PaperFeed"), "data"));
        QVERIFY(sink_.receivesNothing());
    }

    void listsTheQueues() { QVERIFY(lb::printerNames().contains(QStringLiteral("receipt"))); }

private:
    // Members are destroyed in reverse order, so the server is gone before the sink it prints to.
    lbtest::RawPrinterSink sink_;
    lbtest::CupsServer cups_;
};

QTEST_GUILESS_MAIN(RawPrinterTest)
#include "tst_raw_printer.moc"
