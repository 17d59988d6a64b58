/*
 * Tests the sale grid as a user meets it: three known lines go into a temporary store, a
 * QueryModel loads them, and a DataGrid shows them in a real window below an entry field. Clicks,
 * keys and tooltip events are sent to the view, its header or the footer, and the outcome is read
 * from the model, the view or the pixels of a grabbed image. init() and cleanup() build and drop
 * the lines, model and window around each test, so tests may change them freely. Tests that give
 * the grid a model of their own hand it back to model_ before theirs goes away.
 */
#include "support/temp_store.h"
#include "till/sale.h"
#include "ui/data_grid.h"
#include "ui/grid_footer.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using lb::DataGrid;
using lb::QueryModel;
using lb::SortMarker;

namespace {

// The two backgrounds, alternating from the top: OddBand is the first, third and so on, that is
// rows 0 and 2 when counted from 0. The pixel checks compare these colours exactly.
const QColor OddBand(227, 236, 249);
const QColor EvenBand(192, 220, 192);
const QString LinesQuery = QStringLiteral("SELECT id, spid, spmc, dj, dzl, zje, sl, zhje FROM posxssp ORDER BY id");
// Model columns, where column 0 is the row number; in the list from saleGridColumns() the same
// columns sit one place lower, at 6 and 5.
constexpr int AmountColumn = 7;   // "金额", red, footer sum
constexpr int QuantityColumn = 6; // "数量", footer sum

// Adds a line to the sale table. The price goes into both dj and zje, and the amount is stored as
// given, not worked out from price and quantity, so callers pass figures that agree, such as 3.5,
// 2 and 7.
void addLine(const QString &spid, const QString &name, const QString &price, const QString &qty, const QString &amount)
{
    lbtest::TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, dj, dzl, zje, sl, zhje, czy, cbj)"
                                           " VALUES ('XS1', ?, ?, ?, 1, ?, ?, ?, 'op', 0)"),
                            {spid, name, price, price, qty, amount});
}

bool isBand(QRgb p)
{
    return QColor(p) == OddBand || QColor(p) == EvenBand;
}

// Pixels of `image` inside `rect` that are not band background (text, in practice).
QList<QPoint> inkIn(const QImage &image, const QRect &rect)
{
    // The rectangle is used directly as image pixels, so it must lie inside the image, and widget
    // coordinates fit only where one of them is one image pixel.
    QList<QPoint> ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (!isBand(image.pixel(x, y)))
                ink << QPoint(x, y);
    return ink;
}

// Columns whose footer row shows dark text, as x ranges of the grid's columns.
QList<int> footerColumnsWithText(DataGrid &grid, QWidget *footer)
{
    const QImage image = footer->grab().toImage();
    const QHeaderView *header = grid.view()->horizontalHeader();
    // Where the view's left edge lies in the footer's own coordinates. Header positions count from
    // that edge, so adding this turns them into footer positions.
    const int origin = footer->mapFromGlobal(grid.view()->viewport()->mapToGlobal(QPoint())).x();
    QList<int> columns;
    for (int c = 0; c < header->count(); ++c) {
        // One pixel is left out on either side so that a line between columns does not count as
        // text: a section at 100 with width 60 covers 100 to 159, and 101 to 158 is searched.
        const int left = origin + header->sectionViewportPosition(c) + 1;
        const int right = left + header->sectionSize(c) - 3;
        bool dark = false;
        // Starts below the top edge, and the x range is cut to the image, so a column scrolled out
        // of sight is searched nowhere and counts as having no text.
        for (int y = 2; y < image.height() && !dark; ++y)
            for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1) && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 100;
        if (dark)
            columns << c;
    }
    return columns;
}

} // namespace

// Each test starts from the same three lines, with record 0 current. Image checks rely on the
// window being exposed, which init() waits for.
class TestDataGrid : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The store outlives the single test, so lines left by the one before have to go first.
        lbtest::TempStore::exec(QStringLiteral("DELETE FROM posxssp"));
        // The codes are entered as 6901, 6903, 6902, so the order by id differs from both orders
        // by code and a sort always moves something. Quantities add up to 2 + 1 + 4 = 7 and
        // amounts to 7 + 10 + 5 = 22, the sums the footer tests start from.
        addLine(QStringLiteral("6901"), QStringLiteral("a"), QStringLiteral("3.5"), QStringLiteral("2"),
                QStringLiteral("7"));
        addLine(QStringLiteral("6903"), QStringLiteral("b"), QStringLiteral("10"), QStringLiteral("1"),
                QStringLiteral("10"));
        addLine(QStringLiteral("6902"), QStringLiteral("c"), QStringLiteral("1.25"), QStringLiteral("4"),
                QStringLiteral("5"));
        model_ = std::make_unique<QueryModel>(lb::saleGridColumns());
        window_ = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window_.get());
        entry_ = new QLineEdit(window_.get());
        grid_ = new DataGrid(window_.get());
        layout->addWidget(entry_);
        layout->addWidget(grid_);
        grid_->setModel(model_.get());
        // Column 1 is the product code, the column whose cut-off text and title get tooltips.
        grid_->setKeyColumn(1);
        model_->load(LinesQuery);
        window_->resize(800, 300);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup()
    {
        // The window goes first because the grid in it still points to the model. entry_ and grid_
        // are deleted with it and must not be used until init() sets them again.
        window_.reset();
        model_.reset();
    }

    void columnsFillTheWidth()
    {
        QHeaderView *header = grid_->view()->horizontalHeader();
        QCOMPARE(header->height(), 20);
        // The least width a summed column may have, measured in the grid's own font.
        const int figure = lb::GridFooter::figureWidth(grid_->fontMetrics());
        for (int width : {800, 613, 1000}) {
            window_->resize(width, 300);
            // The layout follows the resize through the event loop, hence the wait. A scroll range
            // of 0 then confirms that nothing sticks out on the right.
            QTRY_COMPARE(header->length(), grid_->view()->viewport()->width());
            QCOMPARE(grid_->view()->horizontalScrollBar()->maximum(), 0);
            // Room under every sum for a year's figure, nine digits and cents.
            for (int column : {QuantityColumn, AmountColumn})
                QVERIFY2(header->sectionSize(column) >= figure, qPrintable(QString::number(width)));
            // Otherwise in proportion to the design widths: 商品名称 230 of 767.
            if (width == 1000) {
                // 230 / 767 is about 0.300, so a share between 0.29 and 0.31 passes; whole-pixel
                // widths cannot meet it exactly.
                const double share = double(header->sectionSize(2)) / header->length();
                QVERIFY2(qAbs(share - 230.0 / 767) < 0.01, qPrintable(QString::number(share)));
            }
        }
        // A vertical scroll bar takes width; the columns shrink to the rest.
        for (int i = 0; i < 40; ++i)
            addLine(QStringLiteral("7%1").arg(i), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"),
                    QStringLiteral("1"));
        // 43 lines are more than a window 300 pixels high can show.
        model_->load(LinesQuery);
        QTRY_VERIFY(grid_->view()->verticalScrollBar()->isVisible());
        QTRY_COMPARE(header->length(), grid_->view()->viewport()->width());
    }

    void paintedBandsAfterDescendingSort()
    {
        model_->sortByColumn(1);
        model_->sortByColumn(1);
        QCOMPARE(model_->value(0, QStringLiteral("spid")).toString(), QStringLiteral("6903"));
        QCOMPARE(model_->currentRecord(), 2); // the first line stays current, now at the bottom
        model_->setCurrentRecord(0);
        QCOMPARE(grid_->view()->currentIndex().row(), 0);
        const QImage image = grid_->view()->viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            // The band goes with the place on the screen, not with the line: rows 0 and 2 have
            // OddBand and row 1 has EvenBand whatever the sort put there.
            const QColor band = row % 2 == 0 ? OddBand : EvenBand;
            for (int column = 0; column < model_->columnCount(); ++column) {
                const QRect cell = grid_->view()->visualRect(model_->index(row, column));
                // Near the cell's top-right corner: no text there, no highlight either.
                QCOMPARE(QColor(image.pixel(cell.right() - 3, cell.top() + 1)), band);
            }
        }
    }

    void rowNumberDrawnAtItsOffset()
    {
        const QImage image = grid_->view()->viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            // The last pixel column and row of the cell are left out, since a grid line there
            // would count as ink.
            const QRect cell = grid_->view()->visualRect(model_->index(row, 0)).adjusted(0, 0, -1, -1);
            const QList<QPoint> ink = inkIn(image, cell);
            QVERIFY(!ink.isEmpty());
            // Starts from the far corner and shrinks to the leftmost and topmost ink pixel, the
            // corner of the drawn number's bounding box.
            int left = cell.right();
            int top = cell.bottom();
            for (const QPoint &p : ink) {
                left = std::min(left, p.x());
                top = std::min(top, p.y());
            }
            // Allows 3 to 6 pixels from the left because the first stroke of a digit starts at a
            // slightly different place in different digits and fonts.
            QVERIFY2(left >= cell.left() + 3 && left <= cell.left() + 6, qPrintable(QString::number(left - cell.left())));
            QVERIFY(top >= cell.top() + 2);
        }
    }

    // The line the keys act on is marked in its row-number cell; the bands stay.
    void theCurrentRowIsMarked()
    {
        for (int current = 0; current < 3; ++current) {
            model_->setCurrentRecord(current);
            const QImage image = grid_->view()->viewport()->grab().toImage();
            for (int row = 0; row < 3; ++row) {
                const QRect cell = grid_->view()->visualRect(model_->index(row, 0)).adjusted(0, 0, -1, -1);
                // The right third of the cell, which the row number at the left does not reach: in
                // a cell 30 pixels wide it starts at 20. Ink there can only be the mark, and it
                // must be present in the current row and absent in the other two.
                const QRect markPlace(cell.left() + cell.width() * 2 / 3, cell.top(), cell.width() / 3, cell.height());
                QCOMPARE(!inkIn(image, markPlace).isEmpty(), row == current);
            }
        }
    }

    void amountTextIsRed()
    {
        const QImage image = grid_->view()->viewport()->grab().toImage();
        // How far red stands above the stronger of green and blue, at its highest over the text in
        // row 0. Pure red gives 255, black or grey gives 0, and the band itself would give 227 -
        // 249 = -22. The highest value is taken because smoothed edges blend the text colour with
        // the band.
        auto reddest = [&](int column) {
            int best = -255;
            for (const QPoint &p :
                 inkIn(image, grid_->view()->visualRect(model_->index(0, column)).adjusted(0, 0, -1, -1))) {
                const QColor c(image.pixel(p));
                best = std::max(best, c.red() - std::max(c.green(), c.blue()));
            }
            return best;
        };
        QVERIFY(reddest(AmountColumn) > 100);
        QVERIFY(reddest(QuantityColumn) < 30);
    }

    void titleClickSortsAndMarks()
    {
        QHeaderView *header = grid_->view()->horizontalHeader();
        const QPoint onTitle(header->sectionViewportPosition(1) + 10, 10);
        const QRect title(header->sectionViewportPosition(1), 0, header->sectionSize(1), header->height());
        // Taken before the first click, so that the marker can be shown to change the title's
        // pixels.
        const QImage unmarked = header->viewport()->grab(title).toImage();
        model_->setCurrentRecord(1); // 6903
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onTitle);
        QCOMPARE(model_->sortMarker(1), SortMarker::Ascending);
        QCOMPARE(model_->value(2, QStringLiteral("spid")).toString(), QStringLiteral("6903"));
        // The current record and the view's current row moved together.
        QCOMPARE(model_->currentRecord(), 2);
        QCOMPARE(grid_->view()->currentIndex().row(), 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onTitle);
        QCOMPARE(model_->sortMarker(1), SortMarker::Descending);
        QCOMPARE(model_->value(0, QStringLiteral("spid")).toString(), QStringLiteral("6903"));
        QCOMPARE(grid_->view()->currentIndex().row(), 0);
        // The marker is painted, and still there after a reload.
        const QImage marked = header->viewport()->grab(title).toImage();
        QVERIFY(marked != unmarked);
        // The reload brings the lines back in the query's order, 6901 first, while the title keeps
        // the look it had after the descending sort.
        model_->load(LinesQuery);
        QCOMPARE(model_->value(0, QStringLiteral("spid")).toString(), QStringLiteral("6901"));
        QCOMPARE(header->viewport()->grab(title).toImage(), marked);
    }

    void titleClickWithoutResult()
    {
        // A model on which load() was never called: the click has nothing to sort and must leave
        // no marker behind.
        QueryModel empty(lb::saleGridColumns());
        grid_->setModel(&empty);
        QHeaderView *header = grid_->view()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 10, 10));
        QCOMPARE(empty.sortMarker(2), SortMarker::None);
        // The local model ends with this function, so the grid has to let go of it here.
        grid_->setModel(model_.get());
    }

    void currentRowFollowsBothWays()
    {
        QTableView *view = grid_->view();
        // From view to model: the click on row 2 moves the current record. The next step goes the
        // other way, from model to view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model_->index(2, 3)).center());
        QCOMPARE(model_->currentRecord(), 2);
        model_->setCurrentRecord(0);
        QCOMPARE(view->currentIndex().row(), 0);
        // A long list positioned on its last line shows that line.
        for (int i = 0; i < 40; ++i)
            addLine(QStringLiteral("7%1").arg(i), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"),
                    QStringLiteral("1"));
        model_->load(LinesQuery);
        model_->setCurrentRecord(model_->recordCount() - 1);
        QCOMPARE(view->currentIndex().row(), model_->recordCount() - 1);
        QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
        // Removing the current last line makes the new last one current. recordCount() in the
        // check below is read after the removal, so it expects row 41 of the 42 left.
        model_->removeRecord(model_->recordCount() - 1);
        QCOMPARE(view->currentIndex().row(), model_->recordCount() - 1);
    }

    void readOnlyGridLeavesFocusInEntry()
    {
        // Qt gives a widget the keyboard focus only in the active window, so the check on entry_
        // would fail without this wait.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        entry_->setFocus();
        QCOMPARE(QApplication::focusWidget(), entry_);
        QTableView *view = grid_->view();
        // The click must still choose record 1 although the focus stays where it was; the click on
        // the header must not take the focus either.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model_->index(1, 2)).center());
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(QApplication::focusWidget(), entry_);
        QCOMPARE(model_->currentRecord(), 1);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void editableGridEditsAsText()
    {
        // A copy of the till columns with the price editable.
        QList<lb::GridColumn> columns = lb::saleGridColumns();
        // List places 2 and 5 are model columns 3 and 6, the price dj and the quantity sl.
        columns[2].editable = true;
        columns[5].editable = true;
        QueryModel model(columns);
        model.load(LinesQuery);
        grid_->setModel(&model);
        grid_->setReadOnly(false);
        QTableView *view = grid_->view();
        QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
        // The view puts its editor inside its viewport, which is where findChild() looks for it.
        view->edit(model.index(0, 3)); // dj 3.5
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("3.5"));
        editor->setText(QStringLiteral("123456.789"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Compared as a decimal, so the typed digits have to arrive unrounded. The commit comes
        // through the event loop, hence the wait.
        QTRY_COMPARE(model.number(0, QStringLiteral("dj")), lb::Decimal::parse(u"123456.789").value());
        // A closed editor is deleted later, not at once. Without this the next findChild() could
        // return the old one instead of the editor just opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
        view->edit(model.index(1, QuantityColumn));
        editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("2.5"));
        QTest::keyClick(editor, Qt::Key_Return); // commits once back in the event loop
        QTRY_COMPARE(grid_->footerText(QuantityColumn), QStringLiteral("8.5"));
        grid_->setModel(model_.get());
    }

    void footerFollowsDataAndColumns()
    {
        // The footer has no accessor here. It is found as the one direct child of the grid besides
        // the view, so another child widget would break this lookup.
        QList<QWidget *> children = grid_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        children.removeAll(grid_->view());
        QCOMPARE(children.size(), 1);
        QWidget *footer = children.first();
        QCOMPARE(footer->backgroundRole(), QPalette::Window);

        QCOMPARE(grid_->footerText(QuantityColumn), QStringLiteral("7"));
        QCOMPARE(grid_->footerText(AmountColumn), QStringLiteral("22"));
        // A column without a footer gives an empty text, unlike a sum over no lines, which is "0"
        // at the end of this test.
        QCOMPARE(grid_->footerText(2), QString());
        QCOMPARE(footerColumnsWithText(*grid_, footer), (QList<int>{QuantityColumn, AmountColumn}));

        // A wider early column pushes the later ones, footers with them, out of sight until scrolled to.
        QHeaderView *header = grid_->view()->horizontalHeader();
        // The 300 extra pixels push columns 6 and 7 past the right edge. Scrolling to the end must
        // bring the sums back under their columns.
        header->resizeSection(2, header->sectionSize(2) + 300);
        QCOMPARE(footerColumnsWithText(*grid_, footer), QList<int>{});
        QScrollBar *scroll = grid_->view()->horizontalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        QCOMPARE(footerColumnsWithText(*grid_, footer), (QList<int>{QuantityColumn, AmountColumn}));

        // The amount of record 0 goes from 7 to 107, so the sum goes from 22 to 122 with no
        // reload.
        model_->setValue(0, QStringLiteral("zhje"), 107);
        QCOMPARE(grid_->footerText(AmountColumn), QStringLiteral("122"));
        model_->removeRecord(1);
        QCOMPARE(grid_->footerText(QuantityColumn), QStringLiteral("6"));
        QCOMPARE(grid_->footerText(AmountColumn), QStringLiteral("112"));
        lbtest::TempStore::exec(QStringLiteral("DELETE FROM posxssp"));
        model_->load(LinesQuery);
        QCOMPARE(grid_->footerText(QuantityColumn), QStringLiteral("0"));
        QCOMPARE(grid_->footerText(AmountColumn), QStringLiteral("0"));
    }

    // A figure wider than its column is cut visibly and shows whole in its tooltip.
    void aFooterCutShortShowsWholeInItsTooltip()
    {
        lbtest::TempStore::exec(QStringLiteral("UPDATE posxssp SET zhje = 113470412.59 WHERE spid = '6901'"));
        model_->load(LinesQuery);
        // Relies on the footer being added to the grid after the view.
        QWidget *footer = grid_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last();
        QHeaderView *header = grid_->view()->horizontalHeader();
        // Sends the tooltip event straight to the footer, as if the mouse rested on the middle of
        // the column. The x comes from the header, so footer and header must start at the same
        // left edge.
        const auto tipAt = [&](int column) {
            const QPoint pos(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             footer->height() / 2);
            QHelpEvent event(QEvent::ToolTip, pos, footer->mapToGlobal(pos));
            QApplication::sendEvent(footer, &event);
        };
        tipAt(AmountColumn);
        QTRY_VERIFY(!QToolTip::isVisible()); // it fits
        // Far too narrow for nine digits and cents, so the same figure no longer fits.
        header->resizeSection(AmountColumn, 30);
        tipAt(AmountColumn);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("113470427.59")); // with the other lines, 10 and 5
        // A tooltip belongs to the whole application and could still be showing when the next test
        // expects none.
        QToolTip::hideText();
    }

    void keyColumnTooltips()
    {
        const QString longCode = QStringLiteral("690123456789012345678901234567890123");
        // Only record 1 gets a code too long for its column; record 0 keeps 6901, which fits and
        // so must show no tooltip.
        lbtest::TempStore::exec(QStringLiteral("UPDATE posxssp SET spid = ? WHERE spid = '6903'"), {longCode});
        model_->load(LinesQuery);
        QTableView *view = grid_->view();
        auto tipAt = [](QWidget *target, QPoint pos) {
            QHelpEvent event(QEvent::ToolTip, pos, target->mapToGlobal(pos));
            QApplication::sendEvent(target, &event);
        };
        tipAt(view->viewport(), view->visualRect(model_->index(0, 1)).center());
        QTRY_VERIFY(!QToolTip::isVisible());
        tipAt(view->viewport(), view->visualRect(model_->index(1, 1)).center());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), longCode);
        // Other columns show none, even when cut off.
        model_->setValue(1, QStringLiteral("spmc"), longCode + longCode);
        // The name is now twice as long as the code that did get a tooltip, so it is surely cut;
        // none appears because column 2 is not the key column.
        tipAt(view->viewport(), view->visualRect(model_->index(1, 2)).center());
        QTRY_VERIFY(!QToolTip::isVisible());

        QHeaderView *header = view->horizontalHeader();
        const QPoint onKeyTitle(header->sectionViewportPosition(1) + 5, 10);
        tipAt(header->viewport(), onKeyTitle);
        QTRY_VERIFY(!QToolTip::isVisible());
        // At 20 pixels the title no longer fits, and the tooltip then gives it whole. The title
        // follows the same rule as the cells of the key column.
        header->resizeSection(1, 20);
        tipAt(header->viewport(), QPoint(header->sectionViewportPosition(1) + 5, 10));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("商品编号"));
        QToolTip::hideText();
    }

private:
    // Declared first, so it is there before init() writes to it and is destroyed after the model
    // and the window.
    lbtest::TempStore store_;
    std::unique_ptr<QueryModel> model_;
    std::unique_ptr<QWidget> window_;
    // Both belong to window_ through their Qt parent and are never deleted here.
    QLineEdit *entry_ = nullptr;
    DataGrid *grid_ = nullptr;
};

QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
