/*
 * Drives the product maintenance tab inside a real reports window and checks what the grid shows
 * against what the spxx table holds. Edits typed into cells are held by the list, keyed by the
 * product's stored code, until a save writes them as one batch. A search or a reopening of the
 * window drops them, while sorting and exporting take them into account. Each case builds a
 * Products fixture, queues dialog answers before the click that asks, and then compares shown
 * values, stored values and dialog texts.
 */
#include "core/clock.h"
#include "products/product_list_model.h"
#include "products/product_maintenance_tab.h"
#include "reports/reports_window.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/sorted_blocks.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Starts at 1 because grid column 0 is the running number 序号. The order must match the captions
// checked in the first test.
enum Column { Code = 1, Name, Price, SizeModel, Unit, Category, Origin, Points };

// The reports window opened on the product maintenance tab over three products.
struct Products {
    // The window is built before the constructor body runs, so the products are added while it
    // already exists. They appear because the list loads later, when the window is shown or the
    // tab is chosen.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    ReportsWindow window;

    Products()
    {
        Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
        // "0042" and "42" are equal as numbers but are two products. Many cases below rely on
        // codes being compared as text.
        TempStore::addProduct(QStringLiteral("0042"), QStringLiteral("可乐"), QStringLiteral("3"), true, true);
        TempStore::addProduct(QStringLiteral("42"), QStringLiteral("雪碧"), QStringLiteral("2.5"), true, false);
        TempStore::addProduct(QStringLiteral("6901234567892"), QStringLiteral("大米"), QStringLiteral("45.8"), true, true,
                              QStringLiteral("40"), 8);
        window.show();
        window.findChild<QTabWidget *>()->setCurrentWidget(window.products());
    }
    ProductListModel *list() const { return window.products()->products(); }
    QTableView *view() const { return window.findChild<DataGrid *>(QStringLiteral("DBGridEh3"))->view(); }
    // Searches by the stored code, not the shown one, so a product is still found under its old
    // code after that cell was edited. Only rows loaded so far are searched; otherwise the result
    // is -1.
    int row(const QString &code) const
    {
        for (int r = 0; r < list()->recordCount(); ++r)
            if (list()->storedId(r) == code)
                return r;
        return -1;
    }
    // Reads the cell through the model, so an edit that is held but not saved is included.
    QString shown(const QString &code, Column column) const { return list()->index(row(code), column).data().toString(); }
    // Hands the text to the model as a cell editor would. The result is false when the value is
    // refused.
    bool edit(const QString &code, Column column, const QString &text)
    {
        return list()->setData(list()->index(row(code), column), text);
    }
    void click(const char *button)
    {
        QTest::mouseClick(window.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    void select(const QString &code) { view()->setCurrentIndex(list()->index(row(code), Code)); }
    // Reads the saved value from the database, past the list and its held edits. The column name
    // is put into the SQL text because a placeholder cannot stand for an identifier. For a code
    // that is not stored the result is an invalid QVariant, which the cases use as a test of
    // existence.
    static QVariant stored(const char *column, const QString &code)
    {
        return TempStore::scalar(QStringLiteral("SELECT %1 FROM spxx WHERE id = ?").arg(QLatin1String(column)), {code});
    }
    // Stored codes in the order of the grid, so this shows sorting and deletion but not a code
    // edit still held.
    QStringList codes() const
    {
        QStringList list;
        // this-> is needed because the local variable named list hides the method.
        for (int r = 0; r < this->list()->recordCount(); ++r)
            list << this->list()->storedId(r);
        return list;
    }
};

// Three blocks of products: more than a list loads at once.
void addManyProducts()
{
    // One transaction round all the inserts, so that SQLite does not commit each one separately.
    Transaction many;
    // Codes are a 7 followed by five digits and prices count up from 10, so i = 7 gives code
    // 700007 at price 17. All these prices lie above the 2.5 and 3 of the fixture, which keeps the
    // start of a price sort predictable.
    for (int i = 0; i < 3 * QueryModel::BlockSize; ++i)
        TempStore::addProduct(QStringLiteral("7%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("货品"),
                              QString::number(10 + i));
    many.commit();
}

} // namespace

class ProductMaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithEveryProductAndItsColumns()
    {
        Products products;
        QCOMPARE(products.codes(), QStringList({"0042", "42", "6901234567892"}));
        QStringList captions;
        for (int c = 0; c < products.list()->columnCount(); ++c)
            captions << products.list()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions.join(u','), QStringLiteral("序号,商品编号,商品名称,单价,规格,单位,类别,产地,积分"));
        // Every column of the table, in its order, is what an export receives.
        QCOMPARE(products.list()->fields().join(u','), QStringLiteral("id,spmc,lbid,dw,ggxh,sccs,sj,cbj,scjj,kc,jf,zk"));
        QCOMPARE(products.shown(QStringLiteral("0042"), Points), QStringLiteral("是"));
        QCOMPARE(products.shown(QStringLiteral("42"), Points), QStringLiteral("否"));
        QCOMPARE(products.shown(QStringLiteral("6901234567892"), Price), QStringLiteral("45.8"));
        // Column 1 is the product code, the same position as Code in the enum.
        QCOMPARE(products.window.findChild<DataGrid *>(QStringLiteral("DBGridEh3"))->keyColumn(), 1);
        QCOMPARE(products.window.findChild<QPushButton *>(QStringLiteral("Button6"))->text(), QStringLiteral("下传电子秤"));
        QCOMPARE(products.window.findChild<QPushButton *>(QStringLiteral("Button6"))->toolTip(),
                 QStringLiteral("目前仅支持大华电子秤"));
        QVERIFY(products.list()->flags(products.list()->index(0, Name)) & Qt::ItemIsEditable);
    }

    // The typed text is trimmed and then must equal a whole code. "0042" and "42" find different
    // products, "004" finds none, and a text of blanks counts as empty and lists everything.
    void searchFindsOneCodeExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("empty lists all") << ""
                                         << "0042,42,6901234567892";
        QTest::newRow("blanks list all") << "  "
                                         << "0042,42,6901234567892";
        QTest::newRow("code with leading zeros") << "0042"
                                                 << "0042";
        QTest::newRow("same digits without them") << "42"
                                                  << "42";
        QTest::newRow("code typed with blanks") << " 0042 "
                                                << "0042";
        QTest::newRow("part of a code") << "004"
                                        << "";
        QTest::newRow("a product name") << QStringLiteral("可乐") << "";
    }

    void searchFindsOneCodeExactly()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        Products products;
        auto *field = products.window.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        field->setText(text);
        // Return in the field and the search button must give the same result, so the list is
        // checked after each.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(products.codes().join(u','), found);
        products.click("Button3");
        QCOMPARE(products.codes().join(u','), found);
    }

    void searchDropsUnsavedEdits()
    {
        Products products;
        QVERIFY(products.edit(QStringLiteral("0042"), Price, QStringLiteral("3.5")));
        QCOMPARE(products.shown(QStringLiteral("0042"), Price), QStringLiteral("3.5"));
        products.click("Button3");
        QCOMPARE(products.shown(QStringLiteral("0042"), Price), QStringLiteral("3"));
        QCOMPARE(Products::stored("sj", QStringLiteral("0042")).toString(), QStringLiteral("3"));
        // The Yes is queued on purpose: if the search had left the edit held, this save would
        // write 3.5 and the last check would fail.
        products.dialogs.answers << true;
        products.click("Button4");
        QCOMPARE(Products::stored("sj", QStringLiteral("0042")).toString(), QStringLiteral("3"));
    }

    void saveAsksFirstAndNoKeepsTheEditsHeld()
    {
        Products products;
        // Two edits on one product and one on another, so the save has to cover several columns
        // and several rows.
        QVERIFY(products.edit(QStringLiteral("0042"), Price, QStringLiteral("3.5")));
        QVERIFY(products.edit(QStringLiteral("0042"), Name, QStringLiteral("可口可乐")));
        QVERIFY(products.edit(QStringLiteral("6901234567892"), Category, QStringLiteral("12")));
        products.dialogs.answers << false;
        products.click("Button4");
        QCOMPARE(products.dialogs.shown, QStringList{QStringLiteral("确认修改数据库?")});
        QCOMPARE(Products::stored("spmc", QStringLiteral("0042")).toString(), QStringLiteral("可乐"));
        QCOMPARE(products.shown(QStringLiteral("0042"), Name), QStringLiteral("可口可乐"));

        // Nothing is typed again here. The Yes saves the very edits that survived the No.
        products.dialogs.answers << true;
        products.click("Button4");
        QCOMPARE(Products::stored("spmc", QStringLiteral("0042")).toString(), QStringLiteral("可口可乐"));
        // Compared as a Decimal, so the check does not depend on how the database writes the
        // number.
        QCOMPARE(TempStore::number(QStringLiteral("SELECT sj FROM spxx WHERE id = '0042'")), Decimal::parseOrZero(u"3.5"));
        QCOMPARE(Products::stored("lbid", QStringLiteral("6901234567892")).toInt(), 12);
        QCOMPARE(products.shown(QStringLiteral("0042"), Name), QStringLiteral("可口可乐"));
        QVERIFY(products.list()->changes().isEmpty());
        // One question for each click, and no further message after a successful save.
        QCOMPARE(products.dialogs.shown.size(), 2);
    }

    void deleteSavesEarlierEditsWithoutASecondQuestion()
    {
        Products products;
        // This edit belongs to a different product from the one deleted. It must reach the
        // database under the single delete question.
        QVERIFY(products.edit(QStringLiteral("0042"), Origin, QStringLiteral("上海")));
        products.select(QStringLiteral("42"));
        products.dialogs.answers << true;
        products.click("Button7");
        QCOMPARE(products.dialogs.shown, QStringList{QStringLiteral("确认删除当前商品?")});
        QVERIFY(!Products::stored("id", QStringLiteral("42")).isValid());
        QCOMPARE(Products::stored("sccs", QStringLiteral("0042")).toString(), QStringLiteral("上海"));
        QCOMPARE(products.codes(), QStringList({"0042", "6901234567892"}));
    }

    void deleteAnsweredNoChangesNothing()
    {
        Products products;
        products.select(QStringLiteral("42"));
        // No answer is queued, and the scripted dialog then counts as No. The Esc test further
        // down relies on the same.
        products.click("Button7");
        QVERIFY(Products::stored("id", QStringLiteral("42")).isValid());
        QCOMPARE(products.codes().size(), 3);
    }

    void pointsChosenFromTheListAndSavedFromAnOpenEditor()
    {
        Products products;
        const QModelIndex points = products.list()->index(products.row(QStringLiteral("42")), Points);
        products.view()->setCurrentIndex(points);
        products.view()->edit(points);
        // An item view creates its cell editors as children of the viewport, so the combo box is
        // found there.
        auto *choice = products.view()->viewport()->findChild<QComboBox *>();
        QVERIFY(choice);
        QCOMPARE(choice->currentText(), QStringLiteral("否"));
        QCOMPARE(choice->count(), 2);
        choice->setCurrentText(QStringLiteral("是"));
        products.dialogs.answers << true;
        // Calls the handler directly, since a mouse click could move the focus and close the
        // editor first. The save itself has to take over the value from the open editor.
        products.window.products()->Button4Click(); // the editor is still open
        QCOMPARE(Products::stored("jf", QStringLiteral("42")).toInt(), 1);
        QCOMPARE(products.shown(QStringLiteral("42"), Points), QStringLiteral("是"));
    }

    void refusedBatchWritesNothingAndKeepsTheEdits()
    {
        Products products;
        QVERIFY(products.edit(QStringLiteral("0042"), Name, QStringLiteral("可口可乐")));
        // Code 42 belongs to another product, so this edit spoils the batch. The valid name edit
        // above must then stay unwritten too.
        QVERIFY(products.edit(QStringLiteral("6901234567892"), Code, QStringLiteral("42")));
        products.dialogs.answers << true;
        products.click("Button4");
        QCOMPARE(products.dialogs.shown.last(), QStringLiteral("修改未保存：商品编号“42”已存在！"));
        QCOMPARE(Products::stored("spmc", QStringLiteral("0042")).toString(), QStringLiteral("可乐"));
        QVERIFY(Products::stored("id", QStringLiteral("6901234567892")).isValid());
        QCOMPARE(products.shown(QStringLiteral("0042"), Name), QStringLiteral("可口可乐"));
        // The cell shows 42, but the row is still keyed by its stored code. That is why the
        // correction below can address it as 6901234567892.
        QCOMPARE(products.shown(QStringLiteral("6901234567892"), Code), QStringLiteral("42"));

        // Corrected, the same held batch goes through whole.
        QVERIFY(products.edit(QStringLiteral("6901234567892"), Code, QStringLiteral("6901234567893")));
        products.dialogs.answers << true;
        products.click("Button4");
        QCOMPARE(Products::stored("spmc", QStringLiteral("0042")).toString(), QStringLiteral("可口可乐"));
        QCOMPARE(Products::stored("spmc", QStringLiteral("6901234567893")).toString(), QStringLiteral("大米"));
        QVERIFY(!Products::stored("id", QStringLiteral("6901234567892")).isValid());
        QCOMPARE(products.codes(), QStringList({"0042", "42", "6901234567893"}));
    }

    // Codes must be unique after the batch, not after each of its steps.
    void codesAreUniqueAfterTheWholeBatch_data()
    {
        // A flat list of pairs: {"0042", "42", "42", "43"} renames 0042 to 42 and 42 to 43.
        QTest::addColumn<QStringList>("renames"); // stored code, new code, ...
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("codes"); // stored afterwards
        // Carried out one by one in this order, the first rename would collide with the 42 that
        // has not moved yet.
        QTest::newRow("a chain") << QStringList{"0042", "42", "42", "43"} << "" << QStringList{"42", "43", "6901234567892"};
        // No order of two plain renames avoids a collision here. The set of codes ends as it
        // began, so only the name check at the end of the test shows that the products changed
        // places.
        QTest::newRow("a swap") << QStringList{"0042", "42", "42", "0042"} << ""
                                << QStringList{"0042", "42", "6901234567892"};
        // 50 is free beforehand, so the clash is between two edits of the same batch.
        QTest::newRow("a code freed and taken twice")
            << QStringList{"0042", "50", "42", "50"} << "修改未保存：商品编号“50”已存在！"
            << QStringList{"0042", "42", "6901234567892"};
        // The third product is not renamed and keeps its code. The harmless rename of 0042 to 43
        // must be dropped along with the refused one.
        QTest::newRow("a code kept by another")
            << QStringList{"0042", "43", "42", "6901234567892"} << "修改未保存：商品编号“6901234567892”已存在！"
            << QStringList{"0042", "42", "6901234567892"};
    }
    void codesAreUniqueAfterTheWholeBatch()
    {
        QFETCH(QStringList, renames);
        QFETCH(QString, refusal);
        QFETCH(QStringList, codes);
        Products products;
        // Each product is looked up by its stored code. After the first pair of the chain two rows
        // show 42, yet the second pair still reaches the original 42.
        for (qsizetype i = 0; i < renames.size(); i += 2)
            QVERIFY(products.edit(renames[i], Code, renames[i + 1]));
        products.dialogs.answers << true;
        products.click("Button4");
        // After a success the question is the last dialog shown; a refusal adds its message after
        // the question.
        QCOMPARE(products.dialogs.shown.last(), refusal.isEmpty() ? QStringLiteral("确认修改数据库?") : refusal);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT group_concat(id, ' ') FROM (SELECT id FROM spxx ORDER BY id)"))
                     .toString(),
                 codes.join(u' '));
        // renames[1] is the new code of the product that was 0042, so in the swap 42 must now
        // carry the name 可乐.
        if (refusal.isEmpty()) // each product under its new code, with its own name
            QCOMPARE(Products::stored("spmc", renames[1]).toString(), QStringLiteral("可乐"));
    }

    void storeFailureRefusesTheBatch()
    {
        Products products;
        QVERIFY(products.edit(QStringLiteral("0042"), Name, QStringLiteral("可口可乐")));
        QVERIFY(products.edit(QStringLiteral("42"), Unit, QStringLiteral("瓶")));
        // Fails any update that sets the unit column, so the error arises in the database and not
        // in the list's own checks. The name edit of the other product must not be kept either.
        TempStore::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF dw ON spxx"
                                       " BEGIN SELECT RAISE(ABORT, 'injected'); END"));
        products.dialogs.answers << true;
        products.click("Button4");
        QVERIFY(products.dialogs.shown.last().startsWith(QStringLiteral("修改未保存：")));
        // The database's own error text has to reach the user after the fixed prefix.
        QVERIFY(products.dialogs.shown.last().contains(QStringLiteral("injected")));
        QCOMPARE(Products::stored("spmc", QStringLiteral("0042")).toString(), QStringLiteral("可乐"));
        QCOMPARE(products.shown(QStringLiteral("42"), Unit), QStringLiteral("瓶"));
    }

    // Categories are whole numbers from 1 to 14, so 0 and 15 sit just outside and 2.5 lies inside
    // but is not whole. A code made only of blanks counts as empty. 1e35 does parse as a number
    // and so gets the range message, not the one for text.
    void badValuesAreRefusedInTheCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("price not a number") << int(Price) << QStringLiteral("三元") << QStringLiteral("单价必须是数字！");
        QTest::newRow("category not a number")
            << int(Category) << QStringLiteral("饮料") << QStringLiteral("类别必须是1到14的整数！");
        QTest::newRow("category 15") << int(Category) << QStringLiteral("15") << QStringLiteral("类别必须是1到14的整数！");
        QTest::newRow("category 0") << int(Category) << QStringLiteral("0") << QStringLiteral("类别必须是1到14的整数！");
        QTest::newRow("category 2.5") << int(Category) << QStringLiteral("2.5") << QStringLiteral("类别必须是1到14的整数！");
        QTest::newRow("empty code") << int(Code) << QStringLiteral("  ") << QStringLiteral("商品编号不能为空！");
        QTest::newRow("pasted lines as a code")
            << int(Code) << QStringLiteral("6901\n6902") << QStringLiteral("商品编号不能含换行或控制字符！");
        QTest::newRow("price beyond range")
            << int(Price) << QStringLiteral("1e35") << QStringLiteral("金额超出范围（最大9999999.99）");
    }

    void badValuesAreRefusedInTheCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Products products;
        const QString before = products.shown(QStringLiteral("0042"), Column(column));
        // A refusal shows in three ways: setData returns false, one message appears, and neither
        // the cell nor the held changes are touched.
        QVERIFY(!products.edit(QStringLiteral("0042"), Column(column), typed));
        QCOMPARE(products.dialogs.shown, QStringList{message});
        QCOMPARE(products.shown(QStringLiteral("0042"), Column(column)), before);
        QVERIFY(products.list()->changes().isEmpty());
    }

    void heldEditsFollowTheirProductThroughASort()
    {
        Products products;
        QVERIFY(products.edit(QStringLiteral("0042"), Price, QStringLiteral("9.9")));
        // The sort moves 0042 from row 0 to row 1. An edit remembered by row number would now show
        // 9.9 on product 42.
        products.list()->sortByColumn(Price); // ascending by shown price: 42, 0042, 6901…
        QCOMPARE(products.list()->storedId(1), QStringLiteral("0042"));
        QCOMPARE(products.list()->index(1, Price).data().toString(), QStringLiteral("9.9"));
        QCOMPARE(products.list()->index(0, Price).data().toString(), QStringLiteral("2.5"));
    }

    void savingKeepsTheSortAndTheCurrentRow()
    {
        Products products;
        products.list()->sortByColumn(Price);
        // Sorting again by the same column reverses the direction.
        products.list()->sortByColumn(Price); // descending: 6901…, 0042, 42
        products.select(QStringLiteral("0042"));
        QVERIFY(products.edit(QStringLiteral("0042"), Price, QStringLiteral("99")));
        products.dialogs.answers << true;
        products.click("Button4");
        // At 99 the product 0042 would lead a fresh descending sort, ahead of 45.8. It stays
        // second because a save keeps the rows where they are.
        QCOMPARE(products.codes(), QStringList({"6901234567892", "0042", "42"}));
        QCOMPARE(products.list()->currentRecord(), 1);
        QCOMPARE(products.shown(QStringLiteral("0042"), Price), QStringLiteral("99"));
        QCOMPARE(products.list()->sortMarker(Price), SortMarker::Descending);
        products.dialogs.answers << true;
        products.click("Button7");
        QCOMPARE(products.codes(), QStringList({"6901234567892", "42"}));
        // The row deleted was number 1, and the selection stays at that position, which now holds
        // product 42.
        QCOMPARE(products.list()->currentRecord(), 1);
    }

    // More products than one block: the list holds only what the grid has fetched, and
    // the held edits live beside it, keyed by product.
    void aLongListKeepsItsEditsWhileFetchingAndSorting()
    {
        Products products;
        addManyProducts();
        // The products were added after the list had loaded, so a search is needed to bring them
        // in.
        products.click("Button3");
        QVERIFY(!products.list()->isComplete());
        // row() sees only loaded rows, so this code has to lie in the part fetched first. Its
        // stored price is 17, and 0.5 makes it the lowest of all.
        QVERIFY(products.edit(QStringLiteral("700007"), Price, QStringLiteral("0.5")));
        QVERIFY(lbtest::clickTitle(*products.list(), Price)); // by the shown prices: a new query
        // The new query must order by the held 0.5, not the stored 17, to put this product ahead
        // of the 2.5 of product 42.
        QCOMPARE(products.list()->storedId(0), QStringLiteral("700007"));
        QCOMPARE(products.list()->storedId(1), QStringLiteral("42"));
        QCOMPARE(products.shown(QStringLiteral("700007"), Price), QStringLiteral("0.5"));
        // Every block is fetched so that the last row really is the end of the list. The edit
        // there then checks a product far beyond the first block.
        QVERIFY(lbtest::fetchEveryBlock(*products.list()));
        const int last = products.list()->recordCount() - 1;
        QVERIFY(products.edit(products.list()->storedId(last), Name, QStringLiteral("末尾")));
        products.dialogs.answers << true;
        products.click("Button4");
        QCOMPARE(TempStore::number(QStringLiteral("SELECT sj FROM spxx WHERE id = '700007'")), Decimal::parseOrZero(u"0.5"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE spmc = '末尾'")).toInt(), 1);
        // Uses the row number from before the save, so the save must leave the list fetched at
        // least this far and in the same order.
        QCOMPARE(products.list()->index(last, Name).data().toString(), QStringLiteral("末尾"));
        QVERIFY(products.list()->changes().isEmpty());
    }

    // The list as shown, held edits included, is what a sort orders and what an export
    // writes; a long list (held in part, sorted and exported by new queries) alike.
    void sortAndExportGoByTheShownValues_data()
    {
        QTest::addColumn<bool>("longList");
        QTest::newRow("whole list") << false;
        QTest::newRow("long list") << true;
    }
    void sortAndExportGoByTheShownValues()
    {
        QFETCH(bool, longList);
        Products products;
        if (longList) {
            addManyProducts();
            products.click("Button3");
        }
        QCOMPARE(products.list()->isComplete(), !longList);
        QVERIFY(products.edit(QStringLiteral("6901234567892"), Price, QStringLiteral("1")));
        QVERIFY(products.edit(QStringLiteral("6901234567892"), Name, QStringLiteral("新米")));
        // As text, 99999999 sorts above every other code here, while the stored 0042 sorts below
        // them all. The order therefore tells which of the two a sort used.
        QVERIFY(products.edit(QStringLiteral("0042"), Code, QStringLiteral("99999999")));

        QVERIFY(lbtest::clickTitle(*products.list(), Code));
        QVERIFY(lbtest::clickTitle(*products.list(), Code)); // descending
        QCOMPARE(products.list()->storedId(0), QStringLiteral("0042"));
        QCOMPARE(products.shown(QStringLiteral("0042"), Code), QStringLiteral("99999999"));
        QVERIFY(lbtest::clickTitle(*products.list(), Price));
        // The held price of 1 comes before 2.5 and 3, while the stored 45.8 would have put this
        // product behind both.
        QCOMPARE(products.list()->storedId(0), QStringLiteral("6901234567892"));

        QTemporaryDir dir;
        // The name is given without an extension, and the file is read back with .xls, so the
        // export has to add it.
        products.dialogs.fileNames << dir.filePath(QStringLiteral("商品"));
        products.click("Button10");
        QCOMPARE(products.dialogs.shown.last(), QStringLiteral("数据导出完毕！"));
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(dir.filePath(QStringLiteral("商品.xls")));
        QVERIFY(!sheets.isEmpty());
        const QList<QList<QVariant>> &rows = sheets[0].rows;
        // One heading row, the three products of the fixture and, for the long list, every added
        // product, including those the grid has not fetched.
        QCOMPARE(rows.size(), longList ? 1 + 3 + 3 * QueryModel::BlockSize : 1 + 3);
        // Exported columns follow fields(), which differs from the grid in order and extent, so
        // positions are looked up by field name and not taken from Column.
        const qsizetype code = products.list()->fields().indexOf(QStringLiteral("id"));
        const qsizetype name = products.list()->fields().indexOf(QStringLiteral("spmc"));
        const qsizetype price = products.list()->fields().indexOf(QStringLiteral("sj"));
        // Ascending by the shown price: 大米 at 1 first, then 雪碧 at 2.5, then 可乐 at 3 under its new code.
        QCOMPARE(rows[1][code].toString(), QStringLiteral("6901234567892"));
        QCOMPARE(rows[1][name].toString(), QStringLiteral("新米"));
        QCOMPARE(rows[1][price].toDouble(), 1.0);
        QCOMPARE(rows[2][code].toString(), QStringLiteral("42"));
        QCOMPARE(rows[3][code].toString(), QStringLiteral("99999999"));
        QCOMPARE(rows[3][name].toString(), QStringLiteral("可乐"));
        // Nothing was saved.
        QCOMPARE(Products::stored("spmc", QStringLiteral("6901234567892")).toString(), QStringLiteral("大米"));
        QVERIFY(Products::stored("id", QStringLiteral("0042")).isValid());
    }

    // Esc with edits held asks first; No keeps the window and the edits.
    void escapeWithHeldEditsAsksFirst()
    {
        Products products;
        QTest::keyClick(products.view(), Qt::Key_Escape);
        QVERIFY(!products.window.isVisible()); // nothing held: no question
        QCOMPARE(products.dialogs.shown, QStringList());
        products.window.show();
        QVERIFY(products.edit(QStringLiteral("0042"), Name, QStringLiteral("可口可乐")));
        // No answer is queued, so the question counts as No.
        QTest::keyClick(products.view(), Qt::Key_Escape);
        QCOMPARE(products.dialogs.shown, QStringList{QStringLiteral("有未保存的修改，确定放弃吗？")});
        QVERIFY(products.window.isVisible());
        QCOMPARE(products.shown(QStringLiteral("0042"), Name), QStringLiteral("可口可乐"));
        products.dialogs.answers << true;
        QTest::keyClick(products.view(), Qt::Key_Escape);
        QVERIFY(!products.window.isVisible());
    }

    void reopeningTheWindowDropsHeldEdits()
    {
        Products products;
        QVERIFY(products.edit(QStringLiteral("0042"), Name, QStringLiteral("可口可乐")));
        products.dialogs.answers << true; // the edits may go
        QTest::keyClick(products.view(), Qt::Key_Escape);
        QVERIFY(!products.window.isVisible());
        QCOMPARE(products.shown(QStringLiteral("0042"), Name), QStringLiteral("可口可乐")); // held while hidden
        // Showing the window is what reloads the list and drops the edits; hiding it leaves them
        // in place, as the check just above shows.
        products.window.show();
        QCOMPARE(products.shown(QStringLiteral("0042"), Name), QStringLiteral("可乐"));
        QCOMPARE(Products::stored("spmc", QStringLiteral("0042")).toString(), QStringLiteral("可乐"));
    }
};

QTEST_MAIN(ProductMaintenanceTest)
#include "tst_product_maintenance.moc"
