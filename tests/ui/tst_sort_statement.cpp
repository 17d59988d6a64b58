#include "store/store.h"
#include "support/temp_store.h"
#include "ui/sort_statement.h"

#include <QTest>

// When a sort read by blocks may merge the statement into SQLite's top-N sort (ties then
// come in the order the records are read), and when it must keep the statement whole.
class TestSortStatement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        lbtest::TempStore::exec(QStringLiteral("CREATE TABLE lines (code TEXT, name TEXT, amount NUMERIC, sold TEXT)"));
        lbtest::TempStore::exec(QStringLiteral("CREATE INDEX lines_sold ON lines (sold)"));
        lbtest::TempStore::exec(QStringLiteral("CREATE INDEX lines_name ON lines (name)"));
    }

    void mergedOnlyWhereTheReadingStaysTheSame_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("merged");
        const QString byTime = QStringLiteral("SELECT * FROM lines WHERE sold >= ? AND sold <= ? ORDER BY sold");
        QTest::newRow("time range on its index, by amount") << byTime << QStringLiteral("3") << true;
        QTest::newRow("time range on its index, by a held value")
            << byTime << QStringLiteral("CASE \"code\" WHEN ? THEN ? ELSE \"amount\" END") << true;
        // Its own order needs a sort of its own: merged, that order would be lost.
        QTest::newRow("own order sorted") << QStringLiteral(
            "SELECT * FROM lines WHERE sold >= ? AND sold <= ? ORDER BY code")
                                          << QStringLiteral("3") << false;
        // Merged, the sort by name would read the name index instead of the time range.
        QTest::newRow("sort served by another index")
            << QStringLiteral("SELECT * FROM lines ORDER BY sold") << QStringLiteral("2") << false;
        QTest::newRow("grouped statement")
            << QStringLiteral("SELECT sold, count(*) FROM lines GROUP BY sold") << QStringLiteral("2") << false;
    }
    void mergedOnlyWhereTheReadingStaysTheSame()
    {
        QFETCH(QString, sql);
        QFETCH(QString, term);
        QFETCH(bool, merged);
        const QVariantList values = sql.contains(QLatin1Char('?'))
                                        ? QVariantList{QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")}
                                        : QVariantList();
        const QVariantList termValues =
            term.contains(QLatin1Char('?')) ? QVariantList{QStringLiteral("A1"), 5} : QVariantList();
        for (const bool descending : {false, true}) {
            const QString statement = lb::sortedForBlocks(lb::Store::database(), sql, values, term, termValues, descending);
            QCOMPARE(statement == lb::stablySorted(sql, term, descending), !merged);
        }
    }

private:
    lbtest::TempStore store_;
};

QTEST_MAIN(TestSortStatement)
#include "tst_sort_statement.moc"
