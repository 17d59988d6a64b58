/*
 * Checks the SQL expression that sums a column in whole millionths instead of binary fractions.
 * Each data row fills a fresh table, runs the expression and reduces the outcome to one string,
 * either the plain decimal or the error text, so a single comparison covers sums that fit and sums
 * that do not.
 */
#include "core/action_error.h"
#include "store/exact_sql.h"
#include "store/prepared_query.h"
#include "support/temp_store.h"

#include <QTest>

using lbtest::TempStore;

class ExactSqlTest : public QObject {
    Q_OBJECT

    // The exact sum of the values as the shop's code reads it: its text, or the error.
    static QString exactSumOf(const QVariantList &values)
    {
        // The static TempStore calls work on the open store, so this object has to live until the
        // result has been read.
        TempStore store;
        TempStore::exec(QStringLiteral("CREATE TABLE figures (v NUMERIC)"));
        for (const QVariant &value : values)
            TempStore::exec(QStringLiteral("INSERT INTO figures (v) VALUES (?)"), {value});
        // Running, stepping and converting all stay inside the try, so an error from whichever
        // step comes back as text.
        try {
            lb::PreparedQuery sum =
                lb::PreparedQuery::run(QStringLiteral("SELECT %1 FROM figures").arg(lb::exactSum(QStringLiteral("v"))));
            sum.next();
            return lb::fromMillionths(sum.value(0)).toPlainText();
        } catch (const lb::ActionError &error) {
            return error.text();
        }
    }

private slots:
    void sums_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected"); // the sum, or the start of the error
        const QString beyond = lb::sumOutOfRangeText();
        // Added as doubles these give 0.6000000000000001; as millionths, 100000 + 200000 + 300000
        // = 600000.
        QTest::newRow("cents add up exactly") << QVariantList{0.1, 0.2, 0.3} << "0.6";
        QTest::newRow("no values") << QVariantList{} << "0";
        QTest::newRow("nulls left out") << QVariantList{QVariant(), 2.5} << "2.5";
        QTest::newRow("large but within") << QVariantList{4e12, 4e12, -0.5} << "7999999999999.5";
        // 1e13 is 1e19 millionths, above the 64-bit limit of about 9.22e18; the 8e12 of the row
        // before is 8e18 and fits.
        QTest::newRow("sum beyond 64 bits of millionths") << QVariantList{5e12, 5e12} << beyond;
        QTest::newRow("sum beyond below zero") << QVariantList{-5e12, -5e12} << beyond;
        QTest::newRow("one value beyond") << QVariantList{1e35} << beyond;
        QTest::newRow("one value beyond below zero") << QVariantList{-1e35, 1} << beyond;
        QTest::newRow("a sum beyond, then a value beyond") << QVariantList{5e12, 5e12, 1e35} << beyond;
        QTest::newRow("a value beyond, then a sum beyond") << QVariantList{1e35, 5e12, 5e12} << beyond;
        // Each value is out of range by itself, so a total of zero does not rescue the sum.
        QTest::newRow("values beyond that cancel") << QVariantList{1e35, -1e35} << beyond;
        // Fits 64 bits as it stands, but not once multiplied by a million.
        QTest::newRow("whole numbers beyond") << QVariantList{qlonglong(9000000000000000000LL)} << beyond;
    }
    void sums()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        const QString sum = exactSumOf(values);
        QVERIFY2(sum.startsWith(expected), qPrintable(sum));
    }
};

QTEST_GUILESS_MAIN(ExactSqlTest)
#include "tst_exact_sql.moc"
