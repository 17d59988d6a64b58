/*
 * Checks how the report statements reach their rows, not what they return. For each data row it
 * builds a statement with one combination of filters, asks SQLite for its query plan and looks
 * through the steps for the expected index. A second test drops some of the indexes, reopens the
 * store and looks for them again. Statements go through the static Store, so each test keeps its
 * own TempStore in scope while they run.
 */
#include "reports/report_queries.h"
#include "store/store.h"
#include "support/temp_store.h"

#include <QSqlQuery>
#include <QTest>

using namespace lb;

namespace {

const TimeBounds kMonth{QDateTime(QDate(2014, 7, 1), QTime(0, 0)), QDateTime(QDate(2014, 7, 31), QTime(23, 59, 59))};

// The planner's steps for a report's statement, one line each.
QStringList plan(const ReportQuery &query)
{
    // SQLite answers with one row per step, and its fourth column holds the readable text, such as
    // SEARCH or SCAN with the table and index, hence value(3) below. The report's own statement is
    // not executed, but its values are still bound to its placeholders.
    QSqlQuery explain = Store::run(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql, query.values);
    QStringList steps;
    while (explain.next())
        steps << explain.value(3).toString();
    return steps;
}

} // namespace

// On a year of sales a report must reach its rows through an index: no step of any
// filter combination may read a whole table or sort the whole range.
class ReportQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void everyFilterUsesAnIndex_data()
    {
        // The test body picks the statement by this number: 0 the journal, 1 the product sales,
        // anything else the shifts. Empty texts and category 0 mean that the filter is left blank.
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("index");
        QTest::newRow("journal") << 0 << ""
                                 << ""
                                 << "" << 0 << "posxsd_xsrq";
        QTest::newRow("journal, operator") << 0 << ""
                                           << "czy"
                                           << "" << 0 << "posxsd_czy_xsrq";
        // The index is looked for as a substring, so this row also accepts a plan that names
        // posxsd_hy_xsrq. The next row, with an operator added, insists on the longer name.
        QTest::newRow("journal, member") << 0 << "8001"
                                         << ""
                                         << "" << 0 << "posxsd_hy";
        QTest::newRow("journal, member and operator") << 0 << "8001"
                                                      << "czy"
                                                      << "" << 0 << "posxsd_hy_xsrq";
        QTest::newRow("sales") << 1 << ""
                               << ""
                               << "" << 0 << "lsxssp_xsrq";
        QTest::newRow("sales, operator") << 1 << ""
                                         << "czy"
                                         << "" << 0 << "lsxssp_czy_xsrq";
        QTest::newRow("sales, code") << 1 << ""
                                     << ""
                                     << "0042" << 0 << "lsxssp_spid_xsrq";
        QTest::newRow("sales, category") << 1 << ""
                                         << ""
                                         << "" << 3 << "lsxssp_lbid_xsrq";
        // With all three filters given, the expected way in is the product code, the same index as
        // for the code alone.
        QTest::newRow("sales, all filters") << 1 << ""
                                            << "czy"
                                            << "0042" << 3 << "lsxssp_spid_xsrq";
        QTest::newRow("shifts") << 2 << ""
                                << ""
                                << "" << 0 << "jbbb_jbdate";
    }

    void everyFilterUsesAnIndex()
    {
        QFETCH(int, report);
        QFETCH(QString, member);
        QFETCH(QString, op);
        QFETCH(QString, code);
        QFETCH(int, category);
        QFETCH(QString, index);
        lbtest::TempStore store;
        const std::optional<int> categoryValue = category ? std::optional<int>(category) : std::nullopt;
        const ReportQuery query = report == 0   ? salesJournalQuery(kMonth, member, op)
                                  : report == 1 ? productSalesQuery(kMonth, op, code, categoryValue)
                                                : shiftReportQuery(kMonth);
        const QStringList steps = plan(query);
        QVERIFY(!steps.isEmpty());
        // One step naming the index is enough here, so the loop below is needed as well: it fails
        // if another step of the same plan begins with SCAN. SQLite also writes SCAN for a walk
        // through an entire index, so that fails too.
        QVERIFY2(steps.join(u'\n').contains(index), qPrintable(steps.join(u'\n')));
        for (const QString &step : steps)
            QVERIFY2(!step.startsWith(QLatin1String("SCAN")), qPrintable(step));
    }

    void anOlderStoreGetsTheReportIndexesWhenOpened()
    {
        lbtest::TempStore store;
        const QStringList indexes{"posxsd_hy_xsrq", "posxsd_hymc_xsrq", "lsxssp_spid_xsrq", "lsxssp_lbid_xsrq",
                                  "jbbb_jbdate"};
        for (const QString &index : indexes)
            lbtest::TempStore::exec(QStringLiteral("DROP INDEX %1").arg(index));
        Store::close();
        // Reopening the same file has to bring the dropped indexes back. An empty text from open()
        // is the result expected for success.
        QCOMPARE(Store::open(store.storePath()), QString());
        for (const QString &index : indexes)
            QVERIFY2(lbtest::TempStore::scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index'"
                                                              " AND name = ?"),
                                               {index})
                         .isValid(),
                     qPrintable(index));
    }
};

QTEST_MAIN(ReportQueriesTest)
#include "tst_report_queries.moc"
