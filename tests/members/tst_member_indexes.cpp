/*
 * Asks SQLite for the query plan of the searches below and fails when one of them would walk a
 * whole table. For each data row the test drops eight indexes, closes the store and opens it
 * again, so opening has to put them back before the plan is taken. The statements are literals
 * here, so they stand for the window's searches only as long as the two are kept alike.
 */
#include "store/store.h"
#include "support/temp_store.h"

#include <QSqlQuery>
#include <QTest>

using lbtest::TempStore;

namespace {

// How SQLite would run the statement: its query plan as one text.
QString plan(const QString &sql)
{
    QSqlQuery q(lb::Store::database());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    // Each placeholder needs a value, or the statement does not run. What is bound hardly matters,
    // since EXPLAIN QUERY PLAN reads no records.
    for (int i = 0; i < sql.count(u'?'); ++i)
        q.addBindValue(QStringLiteral("x"));
    if (!q.exec())
        return QStringLiteral("fails");
    QStringList steps;
    // Column 3 of a plan row is its readable text, such as "SEARCH ... USING INDEX ...".
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

} // namespace

// The member window's lists stay quick on a shop's years of records: their searches
// run on indexes, also in a store made before the indexes existed.
class MemberIndexesTest : public QObject {
    Q_OBJECT

private slots:
    void searchesRunOnIndexes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("top-ups of a period") << "SELECT * FROM czxf WHERE rq >= ? AND rq < ?";
        QTest::newRow("top-ups of a card or phone")
            << "SELECT * FROM czxf WHERE rq >= ? AND rq < ? AND (hy = ? OR hydh = ?)";
        QTest::newRow("points changes of a period") << "SELECT * FROM jfdf WHERE rq >= ? AND rq < ?";
        QTest::newRow("points changes of a card or name")
            << "SELECT * FROM jfdf WHERE rq >= ? AND rq < ? AND (hyid = ? OR hymc = ?)";
        // With OR over three columns, one column without an index is enough to force a full scan.
        // The indexes of hyxx are not among those dropped below.
        QTest::newRow("members by card, name or phone") << "SELECT * FROM hyxx WHERE id = ? OR mc = ? OR dh = ?";
        QTest::newRow("products without points") << "SELECT id, spmc FROM spxx WHERE jf = 0";
        QTest::newRow("products without discount") << "SELECT id, spmc FROM spxx WHERE zk = 0";
    }
    void searchesRunOnIndexes()
    {
        QFETCH(QString, sql);
        TempStore store;
        // An index name cannot be bound as a value, so it is put into the statement's text.
        for (const char *index :
             {"czxf_rq", "czxf_hy_rq", "czxf_hydh_rq", "jfdf_rq", "jfdf_hyid_rq", "jfdf_hymc_rq", "spxx_jf", "spxx_zk"})
            TempStore::exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
        // open() returns an error text, empty on success.
        lb::Store::close();
        QVERIFY(lb::Store::open(store.storePath()).isEmpty());
        const QString steps = plan(sql);
        // Both conditions are needed: SQLite can also scan a whole table in index order, and then
        // the plan says SCAN and USING INDEX together.
        QVERIFY2(steps.contains(QLatin1String("USING INDEX")) && !steps.contains(QLatin1String("SCAN")), qPrintable(steps));
    }
};

QTEST_MAIN(MemberIndexesTest)
#include "tst_member_indexes.moc"
