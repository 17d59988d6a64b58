/*
 * Checks QueryModel on a result of 1234 products, too large to be held after one load: how it
 * fetches in blocks, sorts by running the query again, and totals records it has not fetched. The
 * rows are inserted once, and Qt Test then runs the slots in the order declared, so a test that
 * changes the table has to leave it as it was. Each test loads a model of its own and compares it
 * with values worked out by the small helpers, not read back from the store. Where footers or
 * records arrive after the call returns, the checks wait with the QTRY macros.
 */
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/sorted_blocks.h"
#include "support/temp_store.h"
#include "ui/data_grid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using lb::Decimal;
using lb::Footer;
using lb::GridColumn;
using lb::QueryModel;
using lb::SortMarker;

namespace {

// With blocks of 500 the result arrives as 500, 500 and 234 records, so the last fetch also covers
// a block that is not full.
constexpr int Products = 1234; // more than two blocks
// Ordering by id makes positions predictable: zero-based record r is product r + 1.
const QString Query = QStringLiteral("SELECT id, spmc, sj FROM spxx ORDER BY id");

// Model column 0 holds the row numbers, so these fields are model columns 1 to 3, and title or
// footer 3 means sj. spmc names no footer, hence the empty text expected for column 2.
QList<GridColumn> productColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("id"), QStringLiteral("商品编号"), 130, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 230},
        {QStringLiteral("sj"), QStringLiteral("单价"), 83, right, Footer::Sum},
    };
}

// Pads the number to five digits, so that ids sort as text in numeric order: P00002 comes before
// P00010, where P2 would come after P10. The range filters on id depend on this too.
QString productId(int i)
{
    return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Prices that binary doubles do not add up exactly: i + 0.1 for product i.
Decimal priceOf(int i)
{
    return Decimal(i) + Decimal::fraction(1, 10);
}

// Adds in Decimal with both ends included: products 1 to 3 give 1.1 + 2.1 + 3.1 = 6.3. Summing
// doubles here would bring in the rounding errors the footers are tested for.
Decimal sumOfPrices(int from, int to)
{
    Decimal sum;
    for (int i = from; i <= to; ++i)
        sum += priceOf(i);
    return sum;
}

// Names the current record by its id, because a sort may change its position.
QString currentId(const QueryModel &model)
{
    return model.value(model.currentRecord(), QStringLiteral("id")).toString();
}

} // namespace

class TestLargeResult : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One transaction around all the inserts spares SQLite a separate commit for each of the
        // 1234 rows.
        lb::Transaction transaction;
        for (int i = 1; i <= Products; ++i)
            lbtest::TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES (?, ?, ?)"),
                                    {productId(i), QStringLiteral("商品%1").arg(i), priceOf(i).toDouble()});
        transaction.commit();
    }

    void fetchesInBlocksAsAsked()
    {
        QueryModel model(productColumns());
        model.load(Query);
        QCOMPARE(model.recordCount(), QueryModel::BlockSize);
        QVERIFY(model.canFetchMore());
        QVERIFY(!model.isComplete());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QVERIFY(lbtest::fetchNextBlock(model));
        QCOMPARE(model.recordCount(), 2 * QueryModel::BlockSize);
        // The whole block is announced by a single rowsInserted, not by one signal for each
        // record.
        QCOMPARE(inserted.count(), 1);
        QVERIFY(lbtest::fetchNextBlock(model));
        QCOMPARE(model.recordCount(), Products);
        QVERIFY(!model.canFetchMore());
        QVERIFY(model.isComplete());
        QCOMPARE(model.value(Products - 1, QStringLiteral("id")).toString(), productId(Products));
        QCOMPARE(model.data(model.index(Products - 1, 0)).toInt(), Products);
    }

    void fetchesThroughARecordAtOnce()
    {
        QueryModel model(productColumns());
        model.load(Query);
        // Record 501, counted from zero, lies in the second block. Blocks are fetched whole, so
        // 1000 records are held afterwards, not 502.
        model.fetchThrough(QueryModel::BlockSize + 1);
        QCOMPARE(model.recordCount(), 2 * QueryModel::BlockSize);
        QCOMPARE(model.value(QueryModel::BlockSize + 1, QStringLiteral("id")).toString(),
                 productId(QueryModel::BlockSize + 2));
        model.fetchAll();
        QVERIFY(model.isComplete());
        QCOMPARE(model.value(Products - 1, QStringLiteral("id")).toString(), productId(Products));
    }

    // A refresh reads the held records again unseen: no busy state, and a title click
    // meanwhile sorts as ever.
    void aRefreshGoesUnseen()
    {
        QueryModel model(productColumns());
        model.load(Query);
        QVERIFY(lbtest::fetchNextBlock(model));
        QSignalSpy busy(&model, &QueryModel::sortingChanged);
        lbtest::TempStore::exec(QStringLiteral("UPDATE spxx SET sj = 9999 WHERE id = ?"), {productId(2)});
        model.refresh();
        QTRY_COMPARE(model.value(1, QStringLiteral("sj")).toInt(), 9999);
        QCOMPARE(model.recordCount(), 2 * QueryModel::BlockSize);
        QVERIFY(busy.isEmpty());
        model.refresh();
        QVERIFY(lbtest::clickTitle(model, 3));
        QCOMPARE(model.sortMarker(3), SortMarker::Ascending);
        // Puts the price of product 2 back to 2.1, since later tests compare footers with sums
        // over the original prices.
        lbtest::TempStore::exec(QStringLiteral("UPDATE spxx SET sj = ? WHERE id = ?"),
                                {priceOf(2).toDouble(), productId(2)});
    }

    void resultOfExactlyOneBlockIsHeldWhole()
    {
        QueryModel model(productColumns());
        // The filter matches exactly 500 records. A full block alone does not show whether more
        // follow, yet the model must already know that it is complete.
        model.load(QStringLiteral("SELECT id, spmc, sj FROM spxx WHERE id <= ? ORDER BY id"),
                   QVariantList{productId(QueryModel::BlockSize)});
        QCOMPARE(model.recordCount(), QueryModel::BlockSize);
        QVERIFY(model.isComplete());
        // Held whole: the footers are there at once.
        QVERIFY(model.footersReady());
        QCOMPARE(model.footerText(3), sumOfPrices(1, QueryModel::BlockSize).toPlainText());
    }

    void footersAreExactAggregatesOfTheWholeResult()
    {
        QueryModel model(productColumns());
        QSignalSpy footers(&model, &QueryModel::footersChanged);
        model.load(Query);
        QTRY_VERIFY(model.footersReady());
        QCOMPARE(model.footerText(1), QString::number(Products));
        QCOMPARE(model.footerText(2), QString());
        QCOMPARE(model.footerText(3), sumOfPrices(1, Products).toPlainText());
        QCOMPARE(model.totalRecordCount(), Products);
        QCOMPARE(footers.count(), 2); // the load, then the aggregates
        // Changes held in memory move them.
        model.setValue(0, QStringLiteral("sj"), 1000.1); // product 1: 1.1 -> 1000.1
        model.removeRecord(1);                           // product 2: 2.1
        QCOMPARE(model.footerText(1), QString::number(Products - 1));
        QCOMPARE(model.footerText(3), (sumOfPrices(1, Products) + Decimal(999) - priceOf(2)).toPlainText());
        QCOMPARE(model.totalRecordCount(), Products - 1);
    }

    void dynamicFilterBindsItsValues()
    {
        QueryModel model(productColumns());
        QString sql = QStringLiteral("SELECT id, spmc, sj FROM spxx WHERE 1 = 1");
        QVariantList values;
        for (const QString &bound : {productId(3), productId(1100)}) {
            // The first value adds the lower bound and the second the upper one, so the
            // placeholders stand in the same order as the values bound to them. Products 3 to 1100
            // are 1100 - 3 + 1 = 1098 records.
            sql += values.isEmpty() ? QStringLiteral(" AND id >= ?") : QStringLiteral(" AND id <= ?");
            values << bound;
        }
        model.load(sql + QStringLiteral(" ORDER BY id;"), values);
        QTRY_VERIFY(model.footersReady());
        QCOMPARE(model.footerText(1), QStringLiteral("1098"));
        QCOMPARE(model.footerText(3), sumOfPrices(3, 1100).toPlainText());
        QCOMPARE(model.value(0, QStringLiteral("id")).toString(), productId(3));
    }

    void footersInsideATransactionSeeItsRows()
    {
        // The inserted row is never committed here: later tests expect exactly 1234 products.
        lb::Transaction transaction;
        lbtest::TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES ('Z', 'z', 5)"));
        QueryModel model(productColumns());
        model.load(Query);
        // Checked without waiting, unlike the tests outside a transaction: the totals must be
        // there when load returns, and must count the uncommitted row.
        QVERIFY(model.footersReady());
        QCOMPARE(model.footerText(1), QString::number(Products + 1));
        QCOMPARE(model.footerText(3), (sumOfPrices(1, Products) + Decimal(5)).toPlainText());
    }

    void laterLoadWinsOverPendingFooters()
    {
        QueryModel model(productColumns());
        model.load(Query);
        // Replaces the first load before the event loop has run, so its totals may still be on
        // their way. Only the 634 products above 600 may show in the footers.
        model.load(QStringLiteral("SELECT id, spmc, sj FROM spxx WHERE id > ? ORDER BY id"), {productId(600)});
        QTRY_VERIFY(model.footersReady());
        QTest::qWait(50); // a stale result would arrive by now
        QCOMPARE(model.footerText(1), QString::number(Products - 600));
        QCOMPARE(model.footerText(3), sumOfPrices(601, Products).toPlainText());
    }

    void titleClickSortsTheWholeResultByQuery()
    {
        QueryModel model(productColumns());
        model.load(Query);
        QVERIFY(lbtest::fetchNextBlock(model)); // 1000 held
        model.setCurrentRecord(700);
        const QString current = currentId(model);
        QVERIFY(lbtest::clickTitle(model, 3)); // ascending: the query's order again
        QCOMPARE(model.sortMarker(3), SortMarker::Ascending);
        QVERIFY(lbtest::clickTitle(model, 3)); // descending: the dearest product, never fetched before, comes first
        QCOMPARE(model.sortMarker(3), SortMarker::Descending);
        QCOMPARE(model.value(0, QStringLiteral("id")).toString(), productId(Products));
        QCOMPARE(model.recordCount(), 1000);
        QCOMPARE(currentId(model), current);
        // In descending order product i stands at record 1234 - i, so product 701 moves from
        // record 700 to record 533.
        QCOMPARE(model.currentRecord(), Products - 701);
        // Row numbers follow the new order.
        QCOMPARE(model.data(model.index(0, 0)).toInt(), 1);
        // Fetching goes on in the sorted order.
        QVERIFY(lbtest::fetchEveryBlock(model));
        QCOMPARE(model.value(Products - 1, QStringLiteral("id")).toString(), productId(1));
        // The row-number column brings the query's own order back, by query too.
        QVERIFY(lbtest::clickTitle(model, 0));
        QCOMPARE(model.value(0, QStringLiteral("id")).toString(), productId(1));
        // All records were held before this click, and sorting by query keeps as many as were
        // held.
        QCOMPARE(model.recordCount(), Products);
        QCOMPARE(currentId(model), current);
        // A new load: the query's order, markers kept.
        model.load(Query);
        QCOMPARE(model.value(0, QStringLiteral("id")).toString(), productId(1));
        QCOMPARE(model.sortMarker(3), SortMarker::Descending);
    }

    void sortByQueryDropsHeldChangesFromFooters()
    {
        QueryModel model(productColumns());
        model.load(Query);
        QTRY_VERIFY(model.footersReady());
        // Removes product 1 from the model only. The result is not held whole, so the sort reads
        // it from the store again, and the product and the full count come back.
        model.removeRecord(0);
        QVERIFY(lbtest::clickTitle(model, 1));
        QCOMPARE(model.value(0, QStringLiteral("id")).toString(), productId(1));
        QCOMPARE(model.footerText(1), QString::number(Products));
    }

    void forEachRecordStreamsTheCurrentOrder()
    {
        QueryModel model(productColumns());
        model.load(Query);
        QVERIFY(lbtest::clickTitle(model, 3));
        QVERIFY(lbtest::clickTitle(model, 3));
        QStringList seen;
        model.forEachRecord([&](const QList<QVariant> &record) {
            seen << record.value(0).toString();
            return true;
        });
        QCOMPARE(seen.size(), Products);
        QCOMPARE(seen.first(), productId(Products));
        QCOMPARE(seen.last(), productId(1));
        // The walk passes all 1234 records to the callback while the model still holds only its
        // first block.
        QCOMPARE(model.recordCount(), QueryModel::BlockSize); // nothing fetched into the grid
        int visited = 0;
        // Returning false ends the walk: the callback returns true for records 1 and 2 and false
        // for the third, so visited stops at 3.
        model.forEachRecord([&](const QList<QVariant> &) { return ++visited < 3; });
        QCOMPARE(visited, 3);
    }

    void failedSortIsShownAndChangesNothing()
    {
        lbtest::ScriptedDialogs dialogs;
        QueryModel model(productColumns());
        model.load(Query);
        // Renaming the table makes the sort's query fail while the loaded block stays in the
        // model. The name is restored before the message and the model are checked, because a
        // failed check leaves the test at once and later tests need the table.
        lbtest::TempStore::exec(QStringLiteral("ALTER TABLE spxx RENAME TO spxx_gone"));
        QVERIFY(lbtest::clickTitle(model, 3)); // the query can no longer run
        lbtest::TempStore::exec(QStringLiteral("ALTER TABLE spxx_gone RENAME TO spxx"));
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown.first().contains(QStringLiteral("spxx")), qPrintable(dialogs.shown.first()));
        QCOMPARE(model.sortMarker(3), SortMarker::None);
        QCOMPARE(model.value(0, QStringLiteral("id")).toString(), productId(1));
        QCOMPARE(model.recordCount(), QueryModel::BlockSize);
    }

    void gridFetchesAsItScrolls()
    {
        QueryModel model(productColumns());
        lb::DataGrid grid;
        grid.setModel(&model);
        model.load(Query);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(model.recordCount(), QueryModel::BlockSize);
        QTRY_COMPARE(grid.footerText(1), QString::number(Products));
        QScrollBar *scroll = grid.view()->verticalScrollBar();
        // Reaching the end of the held rows is what makes the view ask for more; showing the grid
        // alone must leave the model at one block.
        scroll->setValue(scroll->maximum());
        QTRY_COMPARE(model.recordCount(), 2 * QueryModel::BlockSize);
    }

private:
    lbtest::TempStore store_;
};

// The tests show a widget, so the main function must set up a GUI application. The moc include
// that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLargeResult)
#include "tst_large_result.moc"
