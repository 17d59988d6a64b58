/*
 * Checks that sorting a result of which only the first block has been read gives the same order as
 * sorting the whole result in memory, and that such a sort can run in the background and be
 * stopped. One temporary store holds two tables with the same generated lines, one indexed and one
 * not, and the tests put their own models on queries over them. The expected order comes from a
 * model that fetched the whole result before sorting, and lines are compared by their unique
 * codes. The cancelling test uses a generated query instead, slow enough to be caught while it is
 * sorting.
 */
#include "store/store.h"
#include "support/sorted_blocks.h"
#include "support/temp_store.h"
#include "ui/data_grid.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using lb::DataGrid;
using lb::GridColumn;
using lb::QueryModel;
using lb::SortMarker;

namespace {

constexpr int Lines = 1700; // more than three blocks
const QString LinesQuery = QStringLiteral("SELECT code, name, amount, sold FROM sorted_lines ORDER BY code");
// The same lines in the order their index gives: a sort read by blocks may merge it.
const QString IndexedQuery = QStringLiteral("SELECT code, name, amount, sold FROM indexed_lines ORDER BY code");
// Model columns, which start at 1 for the entries of lineColumns(): column 0 is not in that list.
// So Amount is 3 here but columns[2] in the list.
enum { Code = 1, Name = 2, Amount = 3, Sold = 4 };

// Five million generated records: the first block comes at once, a sort takes seconds.
const QString SlowQuery = QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 5000000)"
                                         " SELECT k AS code, k % 7 AS name, k % 5 AS amount, k AS sold FROM n");

QList<GridColumn> lineColumns()
{
    return {{QStringLiteral("code"), QStringLiteral("编号")},
            {QStringLiteral("name"), QStringLiteral("名称")},
            {QStringLiteral("amount"), QStringLiteral("金额")},
            {QStringLiteral("sold"), QStringLiteral("日期")}};
}

QString codeOf(const QueryModel &model, int record)
{
    return model.value(record, QStringLiteral("code")).toString();
}

// The records read so far, in their present order. A code belongs to one line only, so two equal
// lists mean the same order, ties included.
QStringList codes(const QueryModel &model)
{
    QStringList out;
    for (int r = 0; r < model.recordCount(); ++r)
        out << codeOf(model, r);
    return out;
}

// The order a title click gives (twice: descending) over the whole result held in memory.
QStringList sortedInMemory(const QString &query, int column, bool descending)
{
    // fetchAll() has to come before the sort: it is what makes this the sort in memory that the
    // tests of a part result are measured against.
    QueryModel model(lineColumns());
    model.load(query);
    model.fetchAll();
    model.sortByColumn(column);
    if (descending)
        model.sortByColumn(column);
    return codes(model);
}

// What the grid would show, as "column 0:name:code" for a record, so that a change in order,
// numbering or content shows up in one comparison.
QStringList rowsShown(const QueryModel &model)
{
    QStringList out;
    for (int r = 0; r < model.recordCount(); ++r)
        out << model.index(r, 0).data().toString() + QLatin1Char(':') + model.index(r, Name).data().toString()
                   + QLatin1Char(':') + codeOf(model, r);
    return out;
}

// The middle of a column's title in the coordinates of the header's viewport, which is the widget
// the clicks must be sent to.
QPoint titleCentre(const DataGrid &grid, int column)
{
    const QHeaderView *header = grid.view()->horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
}

} // namespace

class TestBackgroundSort : public QObject {
    Q_OBJECT

private slots:
    // Rows stored out of the query's order, so that ties show whether a sort keeps it;
    // names with ties, NULLs, and characters on both sides of the UTF-16 surrogates.
    void initTestCase()
    {
        lbtest::TempStore::exec(
            QStringLiteral("CREATE TABLE sorted_lines (code TEXT, name TEXT, amount NUMERIC, sold TEXT)"));
        // By UTF-16 units 𠀀 (first unit D840) sorts before ｆ (FF46); by code points it sorts after
        // it (20000 against FF46). Two sorts that compare text differently would therefore
        // disagree on these names. NULL and the empty string are both present, so they must be
        // told apart too.
        const QList<QVariant> names{QVariant(),           QStringLiteral("苹果"), QStringLiteral("香蕉"),
                                    QStringLiteral("𠀀"), QStringLiteral("ｆ"),   QStringLiteral("apple"),
                                    QStringLiteral("")};
        lb::Transaction transaction;
        for (int k = 0; k < Lines; ++k) {
            // 7919 and 1700 share no factor, so k runs through each i exactly once: 0, 1119, 538
            // and so on. A new value for Lines must keep this, or codes would repeat. The product
            // stays near 13 million, well inside an int.
            const int i = (k * 7919) % Lines; // every line once, scattered
            const QVariant amount = i % 11 == 0 ? QVariant() : i % 3 == 0 ? QVariant(i % 37 - 10) : QVariant(i % 37 * 0.5);
            const QVariant sold = i % 13 == 0 ? QVariant()
                                              : QVariant(QStringLiteral("2025-%1-%2 10:00:00")
                                                             .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                                             .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            lbtest::TempStore::exec(QStringLiteral("INSERT INTO sorted_lines VALUES (?, ?, ?, ?)"),
                                    {QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')), names[i % names.size()], amount,
                                     sold});
        }
        // Copied once the lines are in, so both tables hold the same lines and a difference
        // between the two queries can only come from how they are read.
        lbtest::TempStore::exec(QStringLiteral("CREATE TABLE indexed_lines AS SELECT * FROM sorted_lines"));
        lbtest::TempStore::exec(QStringLiteral("CREATE INDEX indexed_lines_code ON indexed_lines (code)"));
        lbtest::TempStore::exec(QStringLiteral("CREATE INDEX indexed_lines_name ON indexed_lines (name)"));
        transaction.commit();
    }

    void sortOfAPartResultEqualsTheSortInMemory_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        // Two queries, four columns and two directions make sixteen rows.
        for (const auto &[order, query] : {std::pair{"sorted", LinesQuery}, std::pair{"indexed", IndexedQuery}})
            for (const auto &[name, column] : {std::pair{"text", int(Name)}, std::pair{"number", int(Amount)},
                                               std::pair{"date", int(Sold)}, std::pair{"unique text", int(Code)}}) {
                QTest::addRow("%s, %s ascending", order, name) << query << column << false;
                QTest::addRow("%s, %s descending", order, name) << query << column << true;
            }
    }
    void sortOfAPartResultEqualsTheSortInMemory()
    {
        QFETCH(QString, query);
        QFETCH(int, column);
        QFETCH(bool, descending);
        const QStringList expected = sortedInMemory(query, column, descending);
        QCOMPARE(expected.size(), Lines);
        QueryModel model(lineColumns());
        model.load(query);
        // The test means something only while part of the result is unread; a complete one would
        // be sorted in memory like the expected list.
        QVERIFY(!model.isComplete());
        QVERIFY(lbtest::clickTitle(model, column));
        if (descending)
            QVERIFY(lbtest::clickTitle(model, column));
        QCOMPARE(model.sortMarker(column), descending ? SortMarker::Descending : SortMarker::Ascending);
        // The sort starts the reading over: one block in the new order is there, and the others
        // are fetched below before the lists are compared.
        QCOMPARE(model.recordCount(), QueryModel::BlockSize);
        QVERIFY(lbtest::fetchEveryBlock(model));
        QCOMPARE(codes(model), expected);
        QCOMPARE(model.footerText(Code), QString()); // no footer asked, none shown
    }

    // The selected record stays current when it is among the rows read in the new
    // order; otherwise the first row is.
    void currentRecordIsKept()
    {
        const QStringList expected = sortedInMemory(LinesQuery, Amount, false);
        QueryModel model(lineColumns());
        model.load(LinesQuery);
        int among = -1, beyond = -1;
        // Walks the first block and keeps the last record of either kind: one whose place in the
        // sorted order falls within the first block, and one whose place lies after it.
        for (int r = 0; r < model.recordCount(); ++r)
            (expected.indexOf(codeOf(model, r)) < QueryModel::BlockSize ? among : beyond) = r;
        // Above 0 rules out -1, none found, and also record 0, so the selections below really move
        // away from the first record.
        QVERIFY(among > 0 && beyond > 0);

        model.setCurrentRecord(among);
        const QString kept = codeOf(model, among);
        QVERIFY(lbtest::clickTitle(model, Amount));
        QCOMPARE(codeOf(model, model.currentRecord()), kept);
        QCOMPARE(model.currentRecord(), int(expected.indexOf(kept)));

        QueryModel other(lineColumns());
        other.load(LinesQuery);
        other.setCurrentRecord(beyond);
        QVERIFY(lbtest::clickTitle(other, Amount));
        QCOMPARE(other.currentRecord(), 0);
        QCOMPARE(codeOf(other, 0), expected.first());
    }

    // Inside an open transaction only the store's connection sees its rows: the sort
    // runs there and then, and the further blocks too.
    void sortInsideATransactionSeesItsRows()
    {
        QueryModel model(lineColumns());
        model.load(LinesQuery);
        lb::Transaction transaction;
        lbtest::TempStore::exec(QStringLiteral("INSERT INTO sorted_lines VALUES ('L99999', NULL, 99999, NULL)"));
        // The model was loaded before the insert, so the new line can only appear if the sort runs
        // the query again. The second call turns the order to descending, and 99999 exceeds the
        // other amounts, which end at 26, so the line must come first.
        model.sortByColumn(Amount);
        model.sortByColumn(Amount);
        QVERIFY(!model.isSorting());
        QCOMPARE(codeOf(model, 0), QStringLiteral("L99999"));
        // The next block must be there as soon as the call returns, with no event loop in between.
        model.fetchMore();
        QVERIFY(!model.isSorting());
        QCOMPARE(model.recordCount(), 2 * QueryModel::BlockSize);
    }

    // Footers are those of the whole result as loaded: a sort keeps them as they are.
    void footersStayThoseOfTheWholeResult()
    {
        QList<GridColumn> columns = lineColumns();
        columns[2].footer = lb::Footer::Sum;
        QueryModel model(columns);
        model.load(LinesQuery);
        // The sum may arrive after load() returns, so wait for it before noting the text to
        // compare with.
        QTRY_VERIFY(model.footersReady());
        const QString sum = model.footerText(Amount);
        QVERIFY(lbtest::clickTitle(model, Amount));
        QCOMPARE(model.footerText(Amount), sum);
        QVERIFY(model.footersReady());
    }

    // A slow sort is under way in the background: the grid says so, timers fire, and
    // Esc or another title click stops it with the grid as it was.
    void cancelledSortLeavesTheGridAsItWas_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("another title click") << false;
    }
    void cancelledSortLeavesTheGridAsItWas()
    {
        QFETCH(bool, byEscape);
        // Declared before the grid, so that the grid, which points to it, is destroyed first.
        QueryModel model(lineColumns());
        DataGrid grid;
        grid.setModel(&model);
        model.load(SlowQuery);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        model.setCurrentRecord(3);
        const QStringList before = rowsShown(model);

        QTest::mouseClick(grid.view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(grid, Amount));
        QVERIFY(model.isSorting());
        QCOMPARE(grid.footerNotice(), QStringLiteral("正在排序…"));
        QCOMPARE(grid.cursor().shape(), Qt::BusyCursor);
        bool fired = false, sortingWhenFired = false;
        // A timer of 0 ms fires only when the event loop runs, so this shows the sort does not
        // hold up the main thread. The state is noted inside the callback because it could have
        // changed by the time the test looks.
        QTimer::singleShot(0, &grid, [&] {
            fired = true;
            sortingWhenFired = model.isSorting();
        });
        QTRY_VERIFY(fired);
        QVERIFY(sortingWhenFired);

        // The second click only stops the running sort. It starts none of its own, which is why
        // the marker of Name is checked below as well.
        if (byEscape)
            QTest::keyClick(grid.view(), Qt::Key_Escape);
        else
            QTest::mouseClick(grid.view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(grid, Name));
        QVERIFY(!model.isSorting());
        QCOMPARE(grid.footerNotice(), QString());
        QCOMPARE(grid.cursor().shape(), Qt::ArrowCursor);
        // Nothing of the stopped sort arrives later.
        QThreadPool::globalInstance()->waitForDone();
        // With the workers finished, this delivers whatever they may have queued for the main
        // thread, so a late result would show in the checks that follow.
        QCoreApplication::processEvents();
        QCOMPARE(rowsShown(model), before);
        QCOMPARE(model.currentRecord(), 3);
        QCOMPARE(model.sortMarker(Amount), SortMarker::None);
        QCOMPARE(model.sortMarker(Name), SortMarker::None);
        // The result is still a part one: stopping the sort did not end the reading of further
        // blocks.
        QVERIFY(model.canFetchMore());
        // A sort can start again.
        model.sortByColumn(Code);
        QVERIFY(model.isSorting());
        model.cancelSort();
    }

private:
    // Created with the test object, so the store is open before initTestCase() writes to it and
    // lasts until the last test is done.
    lbtest::TempStore store_;
};

QTEST_MAIN(TestBackgroundSort)
#include "tst_background_sort.moc"
