/*
 * Checks QueryModel on a result of four products, small enough to be held whole after load, so
 * sorting and footers are compared at once without waiting. Before each test init() writes the
 * same four rows again, and each test loads its own model from them. The expected orders, totals
 * and current records all follow from those rows and from the query's order by name. Edits and
 * removals made through the model change only what it holds: the next load reads the store again
 * and drops them.
 */
#include "support/temp_store.h"
#include "ui/query_model.h"

#include <QSignalSpy>
#include <QTest>

using lb::Footer;
using lb::GridColumn;
using lb::QueryModel;
using lb::SortMarker;

// Lets a test data column carry a QList of SortMarker through QVariant. The macro specialises a Qt
// template, so it has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(SortMarker)

namespace {

const QColor OddBand(227, 236, 249);
const QColor EvenBand(192, 220, 192);
// Sorting by spmc gives an order that differs from both id and price order, so a sort that did
// nothing would show.
const QString Query = QStringLiteral("SELECT id, spmc, sj FROM spxx ORDER BY spmc");

// Only sj has the trailing true that makes a column editable. Model column 0 is the row number, so
// the fields here are model columns 1 to 3.
QList<GridColumn> productColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("id"), QStringLiteral("商品编号"), 130, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 230},
        {QStringLiteral("sj"), QStringLiteral("单价"), 83, right, Footer::Sum, Qt::black, true},
    };
}

// Lists the ids in the order the model currently shows them, which is how the tests compare sort
// results.
QStringList ids(const QueryModel &model)
{
    QStringList out;
    for (int r = 0; r < model.recordCount(); ++r)
        out << model.value(r, QStringLiteral("id")).toString();
    return out;
}

} // namespace

class TestQueryModel : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The store is shared by all the tests, so rows left or deleted by the previous one are
        // cleared first.
        lbtest::TempStore::exec(QStringLiteral("DELETE FROM spxx"));
        // Query order (by name): P3, P1, P4, P2.
        lbtest::TempStore::addProduct(QStringLiteral("P3"), QStringLiteral("a"), QStringLiteral("10"));
        lbtest::TempStore::addProduct(QStringLiteral("P1"), QStringLiteral("b"), QStringLiteral("9"));
        lbtest::TempStore::addProduct(QStringLiteral("P4"), QStringLiteral("c"), QStringLiteral("100"));
        // Prices 10, 9, 100 and 2.5 sort differently as text and as numbers, which exposes a sort
        // that compares text. Their sum is 121.5.
        lbtest::TempStore::addProduct(QStringLiteral("P2"), QStringLiteral("d"), QStringLiteral("2.5"));
    }

    // Each row gives the titles clicked in turn, the ids expected afterwards and the marker of
    // each column. A column keeps its marker when another is clicked, so several can be marked
    // although only the last click decides the order.
    void titleClicks_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<SortMarker>>("markers"); // of model columns 0..3

        const auto N = SortMarker::None, A = SortMarker::Ascending, D = SortMarker::Descending;
        QTest::newRow("one click: ascending")
            << QList<int>{1} << QStringList{"P1", "P2", "P3", "P4"} << QList<SortMarker>{N, A, N, N};
        QTest::newRow("two clicks: descending")
            << QList<int>{1, 1} << QStringList{"P4", "P3", "P2", "P1"} << QList<SortMarker>{N, D, N, N};
        QTest::newRow("three clicks: ascending")
            << QList<int>{1, 1, 1} << QStringList{"P1", "P2", "P3", "P4"} << QList<SortMarker>{N, A, N, N};
        QTest::newRow("another column starts ascending")
            << QList<int>{1, 1, 3} << QStringList{"P2", "P1", "P3", "P4"} << QList<SortMarker>{N, D, N, A};
        // By value this is 100, 10, 9, 2.5. As text, 9 would come first.
        QTest::newRow("numbers sort by value, descending")
            << QList<int>{3, 3} << QStringList{"P4", "P3", "P1", "P2"} << QList<SortMarker>{N, N, N, D};
        QTest::newRow("row numbers restore the query order")
            << QList<int>{1, 1, 0} << QStringList{"P3", "P1", "P4", "P2"} << QList<SortMarker>{A, D, N, N};
        // Other titles switch direction on a second click, but column 0 stays ascending and leaves
        // the marker of column 3 alone.
        QTest::newRow("row numbers never sort descending")
            << QList<int>{3, 0, 0} << QStringList{"P3", "P1", "P4", "P2"} << QList<SortMarker>{A, N, N, A};
    }

    void titleClicks()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, order);
        QFETCH(QList<SortMarker>, markers);
        QueryModel model(productColumns());
        model.load(Query);
        for (int column : clicks)
            model.sortByColumn(column);
        QCOMPARE(ids(model), order);
        for (int c = 0; c < markers.size(); ++c)
            QCOMPARE(model.sortMarker(c), markers[c]);
        // Row numbers read 1, 2, 3 ... from the top whatever the order.
        for (int r = 0; r < model.rowCount(); ++r)
            QCOMPARE(model.data(model.index(r, 0)).toInt(), r + 1);
    }

    void markersSurviveReload()
    {
        QueryModel model(productColumns());
        model.load(Query);
        model.sortByColumn(1);
        model.sortByColumn(1);
        // Loading again returns to the query's order but keeps the marker, so for now the marker
        // shown does not describe the order.
        model.load(Query);
        QCOMPARE(ids(model), (QStringList{"P3", "P1", "P4", "P2"}));
        QCOMPARE(model.sortMarker(1), SortMarker::Descending);
        // The next click continues from the marker shown.
        model.sortByColumn(1);
        QCOMPARE(ids(model), (QStringList{"P1", "P2", "P3", "P4"}));
        QCOMPARE(model.sortMarker(1), SortMarker::Ascending);
    }

    void clickWithoutResultChangesNothing()
    {
        QueryModel model(productColumns());
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        // Nothing has been loaded yet, so the click must neither set a marker nor announce a new
        // layout. After close() the marker must stay unset too.
        model.sortByColumn(1);
        QCOMPARE(model.sortMarker(1), SortMarker::None);
        QCOMPARE(layout.count(), 0);
        model.load(Query);
        model.close();
        model.sortByColumn(2);
        QCOMPARE(model.sortMarker(2), SortMarker::None);
    }

    void currentRecordKeptAcrossSort()
    {
        QueryModel model(productColumns());
        model.load(Query);
        model.setCurrentRecord(1); // P1
        QSignalSpy current(&model, &QueryModel::currentRecordChanged);
        model.sortByColumn(3); // P2, P1, P3, P4
        QCOMPARE(model.currentRecord(), 1);
        model.sortByColumn(3); // P4, P3, P1, P2
        QCOMPARE(model.currentRecord(), 2);
        QCOMPARE(model.value(model.currentRecord(), QStringLiteral("id")).toString(), QStringLiteral("P1"));
        // The signal's first argument is the new position. P1 stays at record 1 after the first
        // sort and moves to 2 after the second.
        QCOMPARE(current.last().first().toInt(), 2);
    }

    void bandsFollowRowNumbers()
    {
        QueryModel model(productColumns());
        model.load(Query);
        // The sort puts other records at the top, so bands tied to records instead of positions
        // would show up here. Row number 1, at index 0, takes the odd band.
        model.sortByColumn(1);
        model.sortByColumn(1);
        QCOMPARE(model.sortMarker(1), SortMarker::Descending);
        for (int c = 0; c < model.columnCount(); ++c) {
            QCOMPARE(model.data(model.index(0, c), Qt::BackgroundRole).value<QColor>(), OddBand);
            QCOMPARE(model.data(model.index(1, c), Qt::BackgroundRole).value<QColor>(), EvenBand);
            QCOMPARE(model.data(model.index(2, c), Qt::BackgroundRole).value<QColor>(), OddBand);
        }
        QCOMPARE(model.data(model.index(0, 0)).toInt(), 1);
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }

    void emptyResultHasNoRowNumbersAndZeroFooters()
    {
        QueryModel model(productColumns());
        model.load(QStringLiteral("SELECT id, spmc, sj FROM spxx WHERE id = ?"), {QStringLiteral("none")});
        // A query that finds nothing still counts as open. Count and sum show 0, while the column
        // without a footer stays empty.
        QVERIFY(model.isOpen());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.currentRecord(), -1);
        QCOMPARE(model.footerText(1), QStringLiteral("0"));
        QCOMPARE(model.footerText(3), QStringLiteral("0"));
        QCOMPARE(model.footerText(2), QString());
    }

    void footersFollowChanges()
    {
        QueryModel model(productColumns());
        QSignalSpy footers(&model, &QueryModel::footersChanged);
        model.load(Query);
        QCOMPARE(model.footerText(1), QStringLiteral("4"));
        QCOMPARE(model.footerText(3), QStringLiteral("121.5"));
        // The total goes 121.5 - 10 + 0.1 = 111.6, then 111.6 - 100 = 11.6 once P4 is removed.
        // Exact text is compared, so binary rounding would fail the test.
        model.setValue(0, QStringLiteral("sj"), 0.1); // P3: 10 -> 0.1
        QCOMPARE(model.footerText(3), QStringLiteral("111.6"));
        model.removeRecord(2); // P4 (100)
        QCOMPARE(model.footerText(1), QStringLiteral("3"));
        QCOMPARE(model.footerText(3), QStringLiteral("11.6"));
        // One signal each for the load, the edit and the removal.
        QCOMPARE(footers.count(), 3);
        lbtest::TempStore::exec(QStringLiteral("DELETE FROM spxx WHERE id = ?"), {QStringLiteral("P2")});
        // The load drops the held edit and removal, so P3 is 10 again and P4 is back. Without P2,
        // deleted in the store, the sum is 10 + 9 + 100 = 119.
        model.load(Query);
        QCOMPARE(model.footerText(1), QStringLiteral("3"));
        QCOMPARE(model.footerText(3), QStringLiteral("119"));
    }

    // Positions refer to the query order P3, P1, P4, P2. In the first row, removing record 0 moves
    // P4 from position 2 to 1, and it must stay current.
    void removeRecordKeepsCurrent_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("currentAfter"); // id, empty for none

        QTest::newRow("above the current one") << 2 << 0 << QStringLiteral("P4");
        QTest::newRow("below the current one") << 1 << 3 << QStringLiteral("P1");
        QTest::newRow("the current one: next takes over") << 1 << 1 << QStringLiteral("P4");
        QTest::newRow("the current last one: previous") << 3 << 3 << QStringLiteral("P4");
    }

    void removeRecordKeepsCurrent()
    {
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(QString, currentAfter);
        QueryModel model(productColumns());
        model.load(Query); // P3, P1, P4, P2
        model.setCurrentRecord(current);
        model.removeRecord(removed);
        QCOMPARE(model.value(model.currentRecord(), QStringLiteral("id")).toString(), currentAfter);
        // Row numbers close up.
        QCOMPARE(model.data(model.index(2, 0)).toInt(), 3);
    }

    void removingTheLastRecordLeavesNone()
    {
        QueryModel model(productColumns());
        model.load(QStringLiteral("SELECT id, spmc, sj FROM spxx WHERE id = ?"), {QStringLiteral("P1")});
        model.removeRecord(0);
        // With no record left to take over, the current position becomes -1, as for an empty
        // result.
        QCOMPARE(model.currentRecord(), -1);
        QCOMPARE(model.footerText(1), QStringLiteral("0"));
    }

    void editedNumberStaysANumber()
    {
        QueryModel model(productColumns());
        model.load(Query);
        QSignalSpy edited(&model, &QueryModel::recordEdited);
        // The new value arrives as text, as an editor might deliver it, and must be stored as a
        // number. The total then becomes 121.5 - 10 + 1000 = 1111.5.
        QVERIFY(model.setData(model.index(0, 3), QStringLiteral("1000")));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().at(1).toString(), QStringLiteral("sj"));
        QCOMPARE(model.number(0, QStringLiteral("sj")), lb::Decimal(1000));
        QCOMPARE(model.footerText(3), QStringLiteral("1111.5"));
        // The result is held whole, so the sort works on the held records and keeps the edit: P3,
        // now 1000, goes last, after P4 with 100.
        model.sortByColumn(3);
        QCOMPARE(ids(model), (QStringList{"P2", "P1", "P4", "P3"}));
        // Columns not marked editable refuse edits.
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("X")));
    }

private:
    // Lives as long as the test object, so one store serves init() and all the tests.
    lbtest::TempStore store_;
};

QTEST_MAIN(TestQueryModel)
#include "tst_query_model.moc"
