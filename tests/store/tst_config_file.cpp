/*
 * Exercises the reading and writing of settings against a real config file in a temporary home
 * folder. Each test that touches the file makes its own TempStore, brings the file to a known
 * state through writeFirstRunConfigDefaults() or a plain QFile, and then checks the exact bytes on
 * disk or what ReadConfigValue() returns. Comparing bytes pins down the GBK encoding, the CRLF
 * line ends and the order of the lines, which a reading alone would not show. The last test needs
 * no file: it checks how a flag's text becomes yes or no.
 */
#include "core/action_error.h"
#include "core/gbk.h"
#include "store/config_file.h"
#include "support/temp_store.h"

#include <QFile>
#include <QSaveFile>
#include <QTest>
#include <QThread>

using namespace lb;

class ConfigFileTest : public QObject {
    Q_OBJECT

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        // Opened without QIODevice::Text, so that CRLF reaches the comparison unchanged on every
        // platform.
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void firstRunWritesExactlyTheFourDefaults()
    {
        lbtest::TempStore home(false);
        QVERIFY(!configFileExists());
        writeFirstRunConfigDefaults();
        QCOMPARE(fileBytes(home.configPath()),
                 toGbk(QStringLiteral("[set]\r\nkxcom=COM1\r\njjcom=无\r\ndayinji=\r\nsfdy=0\r\n")));
        // The readers' "Set" is the defaults' "set".
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("JJCOM")), QStringLiteral("无"));
        // A key with nothing after "=" reads as an empty text, just as a missing key does in the
        // tests below.
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji")), QString());
    }

    void existingEmptyFileIsLeftAlone()
    {
        // What counts is that the file exists, not what it holds: an empty one gets no defaults,
        // so kxcom reads empty rather than COM1.
        lbtest::TempStore home(false);
        QFile f(home.configPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        writeFirstRunConfigDefaults();
        QCOMPARE(fileBytes(home.configPath()), QByteArray());
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("kxcom")), QString());
    }

    void writeUpdatesInPlaceAndAddsSections()
    {
        // Sections and keys match in any case. The section line keeps its old spelling while the
        // key line takes the caller's: writing SET/Kxcom leaves "[set]" but turns "kxcom=COM1"
        // into "Kxcom=COM3". An unknown section goes to the end of the file.
        lbtest::TempStore home(false);
        writeFirstRunConfigDefaults();
        QVERIFY(WriteConfigValue(QStringLiteral("SET"), QStringLiteral("Kxcom"), QStringLiteral("COM3")));
        QVERIFY(WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("收银打印机")));
        QVERIFY(WriteConfigValue(QStringLiteral("Other"), QStringLiteral("a"), QStringLiteral("1")));
        // An empty section or key is refused with false, and the byte comparison below shows that
        // neither attempt changed the file.
        QVERIFY(!WriteConfigValue(QString(), QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(!WriteConfigValue(QStringLiteral("Set"), QString(), QStringLiteral("1")));
        QCOMPARE(fileBytes(home.configPath()),
                 toGbk(QStringLiteral("[set]\r\nKxcom=COM3\r\njjcom=无\r\ndayinji=收银打印机\r\nsfdy=0\r\n"
                                      "[Other]\r\na=1\r\n")));
        QCOMPARE(ReadConfigValue(QStringLiteral("set"), QStringLiteral("kxcom")), QStringLiteral("COM3"));
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("missing")), QString());
        QCOMPARE(ReadConfigValue(QStringLiteral("Nope"), QStringLiteral("kxcom")), QString());
        QCOMPARE(ReadConfigValue(QString(), QStringLiteral("kxcom")), QString());
    }

    void noCacheBetweenReads()
    {
        lbtest::TempStore home(false);
        writeFirstRunConfigDefaults();
        QFile f(home.configPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toGbk(QStringLiteral("[Set]\r\nsfdy=-1\r\n")));
        // Closing flushes the buffered bytes, so they are on disk before the reading.
        f.close();
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy")), QStringLiteral("-1"));
    }

    // A file unchanged since the last reading is not read again: a reading still
    // follows every writing, and every change made to the file from outside.
    void readingsFollowEveryChange()
    {
        lbtest::TempStore home(false);
        writeFirstRunConfigDefaults();
        const auto sfdy = [] { return ReadConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy")); };
        const auto rest = [] { QThread::sleep(2); }; // past the file system's clock ticks: the file is kept
        rest();
        QCOMPARE(sfdy(), QStringLiteral("0"));
        QCOMPARE(sfdy(), QStringLiteral("0"));

        QVERIFY(WriteConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy"), QStringLiteral("1")));
        QCOMPARE(sfdy(), QStringLiteral("1"));

        rest();
        QCOMPARE(sfdy(), QStringLiteral("1"));
        // QSaveFile writes a temporary file and renames it over the old one on commit, so the path
        // now leads to a different file.
        QSaveFile replaced(home.configPath());
        QVERIFY(replaced.open(QIODevice::WriteOnly));
        replaced.write(toGbk(QStringLiteral("[set]\r\nsfdy=2\r\n")));
        QVERIFY(replaced.commit());
        QCOMPARE(sfdy(), QStringLiteral("2"));

        rest();
        QCOMPARE(sfdy(), QStringLiteral("2"));
        // Opened without truncating, the same file gets the same 15 bytes with one digit changed,
        // so its size does not give the change away.
        QFile inPlace(home.configPath());
        QVERIFY(inPlace.open(QIODevice::ReadWrite));
        inPlace.write(toGbk(QStringLiteral("[set]\r\nsfdy=3\r\n")));
        inPlace.close();
        QCOMPARE(sfdy(), QStringLiteral("3"));

        // A reading without a file succeeds, but it does not bring the defaults back: those would
        // give "0" here.
        QVERIFY(QFile::remove(home.configPath()));
        QCOMPARE(sfdy(), QString()); // made anew, empty
        QVERIFY(configFileExists());
    }

    void missingFolderIsAnErrorNamingTheFile()
    {
        lbtest::TempStore home(false);
        const QString path = home.home() + QStringLiteral("/no/such/folder/config.ini");
        // Set after the TempStore is made, so that this path is the one in force for the calls
        // below.
        qputenv("LBPOS_CONFIG", path.toUtf8());
        try {
            ReadConfigValue(QStringLiteral("Set"), QStringLiteral("kxcom"));
            QFAIL("no error");
        } catch (const ActionError &e) {
            QVERIFY(e.text().contains(path));
        }
        // Writing reports an unreachable file by throwing; false is what it returns for an empty
        // section or key.
        QVERIFY_THROWS_EXCEPTION(ActionError,
                                 WriteConfigValue(QStringLiteral("Set"), QStringLiteral("k"), QStringLiteral("v")));
    }

    void printFlagReadsLeniently_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("yes");
        // Any number other than zero and "true" in any case mean yes; zero, other words and an
        // empty text mean no.
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("2.5") << "2.5" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void printFlagReadsLeniently()
    {
        QFETCH(QString, value);
        QFETCH(bool, yes);
        QCOMPARE(configFlagIsYes(value), yes);
    }
};

QTEST_GUILESS_MAIN(ConfigFileTest)
#include "tst_config_file.moc"
