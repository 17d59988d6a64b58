/*
 * Breaks a CUPS server on purpose and checks that PrintRaw returns false and that ReceiptStatus
 * holds the matching message. Each test builds its own Service, so a frozen or stopped server does
 * not reach the next test. ReceiptStatus is one shared instance, and its text does outlive a test.
 */
#include "devices/raw_printer.h"
#include "devices/receipt_status.h"
#include "support/cups_server.h"

#include <QTest>

using lb::PrintRaw;
using lb::ReceiptStatus;

// The print service misbehaving: hung, gone, or the queue missing. The receipt is then
// given up within a few seconds and the till is told why.
class PrintServiceFaultsTest : public QObject {
    Q_OBJECT

    struct Service {
        // Declared before cups and so destroyed after it: the server ends while the target of its
        // queue still exists.
        lbtest::RawPrinterSink sink;
        lbtest::CupsServer cups;
        bool ready() { return cups.start() && cups.addRawQueue(QStringLiteral("receipt"), sink.port()); }
        bool printsAReceipt()
        {
            // When the sink gets no job the value is an empty array, which differs from "ok" and
            // counts as not printed.
            return PrintRaw(QStringLiteral("receipt"), QStringLiteral("PaperFeed"), "ok")
                   && sink.takeJob().value_or(QByteArray()) == "ok";
        }
    };

private slots:
    void aHungServiceIsGivenUpAndShown()
    {
        Service service;
        QVERIFY2(service.ready(), qPrintable(service.cups.error()));
        service.cups.freeze();
        QVERIFY(!PrintRaw(QStringLiteral("receipt"), QStringLiteral("PaperFeed"), "lost"));
        QCOMPARE(ReceiptStatus::instance().text(), QStringLiteral("小票未打印：打印服务无响应"));
        // Thawed first, since a frozen server could not act on the cancel. The jobs are then
        // dropped so that the sink's next one is "ok" and not a late "lost".
        service.cups.thaw();
        service.cups.cancelAllJobs();
        // Shown until the next receipt prints.
        QVERIFY(service.printsAReceipt());
        QCOMPARE(ReceiptStatus::instance().text(), QString());
    }

    void aServiceThatIsNotRunningIsShown()
    {
        Service service;
        QVERIFY2(service.ready(), qPrintable(service.cups.error()));
        service.cups.stop();
        QVERIFY(!PrintRaw(QStringLiteral("receipt"), QStringLiteral("PaperFeed"), "lost"));
        QCOMPARE(ReceiptStatus::instance().text(), QStringLiteral("小票未打印：打印服务未运行或无法连接"));
        QVERIFY(lb::printerNames().isEmpty());
    }

    void reasonsForOtherFailures_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no printer set") << QString() << "小票未打印：未设置小票打印机";
        QTest::newRow("no such queue") << "gone"
                                       << "小票未打印：找不到打印机“gone”";
    }
    void reasonsForOtherFailures()
    {
        QFETCH(QString, printer);
        QFETCH(QString, shown);
        Service service;
        QVERIFY2(service.ready(), qPrintable(service.cups.error()));
        QVERIFY(!PrintRaw(printer, QStringLiteral("PaperFeed"), "lost"));
        QCOMPARE(ReceiptStatus::instance().text(), shown);
        // The receipt queue does exist here, so this shows that the data was not sent to it in
        // place of the printer asked for.
        QVERIFY(service.sink.receivesNothing(300));
    }
};

QTEST_GUILESS_MAIN(PrintServiceFaultsTest)
#include "tst_print_service_faults.moc"
