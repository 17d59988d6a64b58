/*
 * Checks small text helpers against fixed expected values: sale numbers, codes typed over several
 * lines, dates, GBK bytes and password hashes. A slot whose name ends in _data fills a table, and
 * the slot of the same name then runs once per row. The slots share no state. No application
 * object is created here, so the helpers under test have to work without one.
 */
#include "core/code_text.h"
#include "core/gbk.h"
#include "core/password_hash.h"
#include "core/texts.h"

#include <QTest>

class HelpersTest : public QObject {
    Q_OBJECT

private slots:
    void saleNumbers_data()
    {
        QTest::addColumn<qint64>("postedToday");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the day") << qint64(0) << "XS14072415300001";
        QTest::newRow("tenth") << qint64(9) << "XS14072415300010";
        // The count is padded to four digits but not cut to them: after 9999 sales the next is
        // 10000, and the text grows by one character.
        QTest::newRow("never cut") << qint64(9999) << "XS140724153010000";
    }
    void saleNumbers()
    {
        QFETCH(qint64, postedToday);
        QFETCH(QString, expected);
        // The expected text is XS, the date as 140724, the time as 1530, then the count already
        // posted plus one. The 59 seconds leave no trace in it.
        QCOMPARE(lb::saleNumberText(QDateTime(QDate(2014, 7, 24), QTime(15, 30, 59)), postedToday), expected);
    }

    void firstLineOfACode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("one line") << "6901"
                                  << "6901";
        QTest::newRow("lines") << "6901\n6902"
                               << "6901";
        QTest::newRow("Windows lines") << "6901\r\n6902"
                                       << "6901";
        // A tab is dropped and the rest is kept, while a line break ends the code.
        QTest::newRow("a tab inside") << "69\t01"
                                      << "6901";
        // Leading breaks are not skipped: the first line is what stands before the break, here
        // nothing.
        QTest::newRow("a break first") << "\n6901"
                                       << "";
    }
    void firstLineOfACode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QCOMPARE(lb::firstLineOf(typed), code);
        // In these rows the code differs from the typed text exactly when a control character was
        // typed, so this comparison gives the expected answer without another column.
        QCOMPARE(lb::hasControlCharacter(typed), typed != code);
    }

    void timeTexts()
    {
        const QDateTime t(QDate(2014, 7, 24), QTime(9, 5, 3));
        QCOMPARE(lb::timeText(t), QStringLiteral("2014-07-24 09:05:03"));
        QCOMPARE(lb::dayText(t.date()), QStringLiteral("2014-07-24"));
        QCOMPARE(lb::timeText(QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59))), QStringLiteral("2014-12-31 23:59:59"));
    }

    void gbkBothWays()
    {
        const QString text = QStringLiteral("合计：12.5￥");
        // Chinese and full-width characters take two bytes each and ASCII one, so these eight
        // characters become 12 bytes.
        const QByteArray bytes = lb::toGbk(text);
        QCOMPARE(bytes.left(4), QByteArray("\xBA\xCF\xBC\xC6")); // 合计
        QCOMPARE(bytes.right(2), QByteArray("\xA3\xA4"));        // ￥ (full width)
        QCOMPARE(lb::toGbk(QStringLiteral("￣")), QByteArray("\xA3\xFE"));
        QCOMPARE(lb::fromGbk(bytes), text);
        QCOMPARE(lb::toGbk(QStringLiteral("ab 1")), QByteArray("ab 1"));
    }

    void passwordHashPair()
    {
        const QString hash = lb::makePasswordHash(QStringLiteral("秘密123"), lb::HashCost::Minimal);
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!hash.contains(QStringLiteral("秘密123")));
        // No cost is passed here: an encoded Argon2 hash carries its own parameters and salt.
        QVERIFY(lb::checkPassword(QStringLiteral("秘密123"), hash));
        QVERIFY(!lb::checkPassword(QStringLiteral("秘密124"), hash));
        QVERIFY(!lb::checkPassword(QString(), hash));
        // Salted: the same password hashes differently each time.
        QVERIFY(hash != lb::makePasswordHash(QStringLiteral("秘密123"), lb::HashCost::Minimal));
        // No stored password: only an empty entry matches.
        QVERIFY(lb::checkPassword(QString(), QString()));
        QVERIFY(!lb::checkPassword(QStringLiteral("x"), QString()));
        QVERIFY(!lb::checkPassword(QStringLiteral("x"), QStringLiteral("not a hash")));
    }
};

QTEST_APPLESS_MAIN(HelpersTest)
#include "tst_helpers.moc"
