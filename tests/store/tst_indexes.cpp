/*
 * Checks which indexes a store has once it is opened, and that SQLite's planner really uses them.
 * The first test undoes index changes by hand, closes the store and opens it again, since opening
 * is what brings the indexes up to date. The others ask for the query plan of a statement and
 * compare its whole text, so they also depend on SQLite's wording of plans. Both helpers go
 * through lb::Store and need a living TempStore.
 */
#include "store/store.h"
#include "support/temp_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using lbtest::TempStore;

namespace {

// The indexes SQLite makes by itself for keys are named sqlite_ and something, and are left out.
QStringList indexNames()
{
    QStringList names;
    QSqlQuery q = lb::Store::run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"
                                                " AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Column 3 of EXPLAIN QUERY PLAN is the readable text of a step. Steps are joined by line breaks,
// so a plan with an extra step, such as a sort, fails the comparison.
QString planOf(const QString &sql)
{
    QSqlQuery q = lb::Store::run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QLatin1Char('\n'));
}

} // namespace

class IndexesTest : public QObject {
    Q_OBJECT

private slots:
    // A shop's store made by an earlier version gets the indexes added since at its
    // next start, and loses those that wider ones replaced.
    void anExistingStoreGetsNewIndexesAtStart()
    {
        TempStore store;
        // Puts the store back into its older shape: the wide indexes gone, the narrow ones
        // present, and one row that must survive.
        TempStore::exec(QStringLiteral("DROP INDEX lsxssp_czy_xsrq_sums"));
        TempStore::exec(QStringLiteral("DROP INDEX posxsd_czy_xsrq_sums"));
        TempStore::exec(QStringLiteral("DROP INDEX spxx_placeholder"));
        TempStore::exec(QStringLiteral("CREATE INDEX lsxssp_czy_xsrq ON lsxssp (czy, xsrq)"));
        TempStore::exec(QStringLiteral("CREATE INDEX posxsd_czy_xsrq ON posxsd (czy, xsrq)"));
        TempStore::exec(
            QStringLiteral("INSERT INTO lsxssp (czy, xsrq, sl, zhje) VALUES ('张三', '2014-07-24 09:00:00', 1, 2)"));
        lb::Store::close();

        QCOMPARE(lb::Store::open(store.storePath()), QString());
        const QStringList names = indexNames();
        for (const char *added : {"lsxssp_czy_xsrq_sums", "posxsd_czy_xsrq_sums", "spxx_placeholder"})
            QVERIFY2(names.contains(QLatin1String(added)), added);
        for (const char *retired : {"lsxssp_czy_xsrq", "posxsd_czy_xsrq"})
            QVERIFY2(!names.contains(QLatin1String(retired)), retired);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp")).toInt(), 1);
    }

    // The handover sums a shift, possibly a year long, from the index alone.
    void shiftSumsReadTheIndexAlone_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        QTest::newRow("payments") << "SELECT sum(sfje), sum(xj), sum(xyk), sum(czk) FROM posxsd"
                                     " WHERE czy = '张三' AND xsrq >= '2014-07-24'"
                                  << "posxsd_czy_xsrq_sums";
        QTest::newRow("goods") << "SELECT count(CASE WHEN sl >= 0 THEN 1 END), sum(CASE WHEN sl < 0 THEN zhje END)"
                                  " FROM lsxssp WHERE czy = '张三' AND xsrq >= '2014-07-24' AND sl IS NOT NULL"
                               << "lsxssp_czy_xsrq_sums";
    }
    void shiftSumsReadTheIndexAlone()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        TempStore store;
        // The table is the first word after " FROM ": "posxsd WHERE czy = ..." gives "posxsd".
        // COVERING means that every column the query needs is in the index, so the table's own
        // rows are not read.
        QCOMPARE(planOf(sql), QStringLiteral("SEARCH %1 USING COVERING INDEX %2 (czy=? AND xsrq>?)")
                                  .arg(sql.section(QStringLiteral(" FROM "), 1).section(u' ', 0, 0), index));
    }

    // Looking for the products still named "商品" does not walk every product.
    void placeholderProductsComeFromTheirOwnIndex()
    {
        TempStore store;
        // SCAN with an index walks that index's entries; a bare "SCAN spxx" would mean going
        // through the whole table.
        QCOMPARE(planOf(QStringLiteral("SELECT id FROM spxx WHERE spmc = '商品'")),
                 QStringLiteral("SCAN spxx USING INDEX spxx_placeholder"));
    }
};

QTEST_GUILESS_MAIN(IndexesTest)
#include "tst_indexes.moc"
