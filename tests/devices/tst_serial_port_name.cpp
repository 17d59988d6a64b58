/*
 * Checks that serialDevicePath turns the names COM1 to COM9 into Linux device paths and hands
 * other names back unchanged, as it does with COM3 on Windows.
 */
#include "devices/scale.h"

#include <QTest>

class SerialPortNameTest : public QObject {
    Q_OBJECT

private slots:
    void devicePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
#ifdef Q_OS_WIN
        QTest::newRow("COM3 as is") << "COM3"
                                    << "COM3";
#else
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        // The device number is one less than the COM number, so COM3 gives ttyS2.
        QTest::newRow("COM3") << "COM3"
                              << "/dev/ttyS2";
        QTest::newRow("COM9") << "COM9"
                              << "/dev/ttyS8";
        // Only a single digit from 1 to 9 is mapped: COM10 has two digits, and COM0 would lead to
        // -1.
        QTest::newRow("COM10 is a path") << "COM10"
                                         << "COM10";
        QTest::newRow("COM0 is a path") << "COM0"
                                        << "COM0";
#endif
        QTest::newRow("device path") << "/tmp/x/dev"
                                     << "/tmp/x/dev";
        QTest::newRow("no scale") << "无"
                                  << "无";
    }
    void devicePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(lb::serialDevicePath(name), expected);
    }
};

QTEST_APPLESS_MAIN(SerialPortNameTest)
#include "tst_serial_port_name.moc"
