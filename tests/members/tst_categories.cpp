/*
 * Checks how the member window keeps member categories with their discount rates, and how the till
 * then applies them. The helpers work the category panel through its controls and read two views
 * of the same data: the rows shown in the grid and the rows in the store. A category just added
 * sits in the grid as a pending row, and the tests pin down what writes it and what drops it. The
 * last tests attach a member through TillCounter and compare the rate on scanned lines, so a
 * change in the window is followed into a sale.
 */
#include "member_window_fixture.h"
#include "till_counter.h"

using lbtest::TempStore;
using memberstest::Members;
using memberstest::rows;
using memberstest::TillCounter;

namespace {

// Expected both when adding a name in use and when renaming a row to one, so the two paths share
// one wording.
const QString kNameTaken = QStringLiteral("该类别名称已经存在！");

// Reads the table itself, so a pending row is absent here until it has been written. Ordering by
// rowid follows insertion, which lets the tests address a category by index.
QStringList categories()
{
    return rows(QStringLiteral("SELECT jbid, jbmc, zkl FROM hyjbxx ORDER BY rowid"));
}

// The panel open on the categories VIP 1 and 普通 0.95.
void openCategories(Members &m)
{
    // The order of these two inserts fixes the row numbers used throughout: VIP is row 0, 普通 is
    // row 1 and the first category added later is row 2.
    TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("1"));
    TempStore::addMemberCategory(QStringLiteral("普通"), QStringLiteral("0.95"));
    m.open();
    m.click(QStringLiteral("categorySettingsButton"));
    QVERIFY(m.visible(QStringLiteral("categoryPanel")));
}

// Accepted input becomes the pending row; refused input leaves only a message in boxes.shown. The
// texts go in untrimmed, so the tests can check the trimming.
void addCategory(Members &m, const QString &name, const QString &rate)
{
    m.type(QStringLiteral("categoryNameEdit"), name);
    m.type(QStringLiteral("categoryRateEdit"), rate);
    m.click(QStringLiteral("addCategoryButton"));
}

// A typed cell of the category list, committed as the grid's editor does.
void editCell(Members &m, int row, int column, const QString &typed)
{
    // In this grid column 1 holds the name and column 2 the rate.
    lb::QueryModel *list = m.gridModel(QStringLiteral("categoryGrid"));
    // The model has to take even a text that the window then refuses; the message and the restored
    // value are checked only after the events below have run.
    QVERIFY(list->setData(list->index(row, column), typed, Qt::EditRole));
    QCoreApplication::processEvents(); // the list answers after the grid's own handling
}

// Takes the texts from the grid's model, pending row included, so comparing with categories()
// tells shown from stored. A row reads as name and rate, such as "普通 0.95".
QStringList shownCategories(Members &m)
{
    QStringList shown;
    lb::QueryModel *list = m.gridModel(QStringLiteral("categoryGrid"));
    for (int r = 0; r < list->recordCount(); ++r)
        shown << list->data(list->index(r, 1)).toString() + u' ' + list->data(list->index(r, 2)).toString();
    return shown;
}

} // namespace

// Each test constructs Members before anything else, because it holds the temporary store that the
// TempStore helpers, the window and the till work on.
class CategoriesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is refused with exactly one message. A name of one space must count as empty and "
    // VIP " as the stored VIP, which holds only if the name is trimmed before it is checked.
    void refusedCategories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        const QString empty = QStringLiteral("类别名称与折扣率均不能为空！");
        QTest::newRow("no name") << " "
                                 << "0.9" << empty;
        QTest::newRow("no rate") << "金卡"
                                 << "" << empty;
        QTest::newRow("rate not a number") << "金卡"
                                           << "九折" << QStringLiteral("折扣率必须是数字！");
        QTest::newRow("name taken") << " VIP "
                                    << "0.8" << kNameTaken;
        // 10000000 is the first whole number above the limit of 9999999.99 quoted in the message.
        QTest::newRow("rate beyond range") << "金卡"
                                           << "10000000" << QStringLiteral("比例超出范围（最大9999999.99）");
    }
    void refusedCategories()
    {
        QFETCH(QString, name);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        Members m;
        openCategories(m);
        addCategory(m, name, rate);
        QCOMPARE(m.boxes.shown, QStringList{message});
        QCOMPARE(shownCategories(m), QStringList({"VIP 1", "普通 0.95"}));
        // Saving would write a pending row, so an unchanged store afterwards proves that the
        // refusal left none behind.
        m.click(QStringLiteral("categorySave"));
        QCOMPARE(categories(), QStringList({"jbid=VIP jbmc=VIP zkl=1", "jbid=普通 jbmc=普通 zkl=0.95"}));
    }

    void aNewCategoryIsWrittenBySavingOrByTheNextOne()
    {
        Members m;
        openCategories(m);
        // The spaces around both texts must be gone in the shown row as well as in the stored one.
        addCategory(m, QStringLiteral(" 金卡 "), QStringLiteral(" 0.9 "));
        QCOMPARE(shownCategories(m), QStringList({"VIP 1", "普通 0.95", "金卡 0.9"}));
        // Records count from 0, so 2 is the new third row: adding also makes it the current one.
        QCOMPARE(m.gridModel(QStringLiteral("categoryGrid"))->currentRecord(), 2);
        QCOMPARE(categories().size(), 2); // pending
        // Adding a second category first writes the pending one, so three rows are stored while
        // four are shown.
        addCategory(m, QStringLiteral("银卡"), QStringLiteral("0.95"));
        QCOMPARE(categories().size(), 3);
        QCOMPARE(shownCategories(m), QStringList({"VIP 1", "普通 0.95", "金卡 0.9", "银卡 0.95"}));
        m.click(QStringLiteral("categorySave"));
        QVERIFY(!m.visible(QStringLiteral("categoryPanel")));
        QCOMPARE(categories(), QStringList({"jbid=VIP jbmc=VIP zkl=1", "jbid=普通 jbmc=普通 zkl=0.95",
                                            "jbid=金卡 jbmc=金卡 zkl=0.9", "jbid=银卡 jbmc=银卡 zkl=0.95"}));
        QCOMPARE(m.boxes.shown, QStringList());
        // The add box offers them from the next showing of the window.
        m.reopen();
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->count(), 4);
    }

    void aNewCategoryIsWrittenWhenTheSelectionLeavesIt()
    {
        Members m;
        openCategories(m);
        addCategory(m, QStringLiteral("金卡"), QStringLiteral("0.9"));
        // Lets queued work run before counting, to show that the row stays pending until the
        // selection really moves.
        QCoreApplication::processEvents();
        QCOMPARE(categories().size(), 2);
        m.select(QStringLiteral("categoryGrid"), 0);
        QCoreApplication::processEvents();
        QCOMPARE(categories().size(), 3);
        QCOMPARE(m.gridModel(QStringLiteral("categoryGrid"))->currentRecord(), 0);
    }

    void aNewCategoryIsDroppedByDeletingOrReopening()
    {
        Members m;
        openCategories(m);
        addCategory(m, QStringLiteral("金卡"), QStringLiteral("0.9"));
        // The pending row is current after adding, so the delete button acts on it and not on a
        // stored category.
        m.click(QStringLiteral("deleteCategoryButton"));
        QCOMPARE(shownCategories(m), QStringList({"VIP 1", "普通 0.95"}));
        addCategory(m, QStringLiteral("银卡"), QStringLiteral("0.95"));
        // Pressing the settings button again reloads the panel from the store, which drops the
        // unsaved 银卡. The save that follows then has nothing to write.
        m.click(QStringLiteral("categorySettingsButton"));
        QCOMPARE(shownCategories(m), QStringList({"VIP 1", "普通 0.95"}));
        m.click(QStringLiteral("categorySave"));
        QCOMPARE(categories().size(), 2);
    }

    void editingInPlace()
    {
        Members m;
        openCategories(m);
        // A valid edit of a stored row reaches the store at once, without the save button.
        editCell(m, 1, 2, QStringLiteral("0.85"));
        QCOMPARE(categories()[1], QStringLiteral("jbid=普通 jbmc=普通 zkl=0.85"));
        // A refused rate must leave 0.85 in both store and grid, and the panel open for another
        // try.
        editCell(m, 1, 2, QStringLiteral("八五折"));
        QCOMPARE(m.boxes.shown, QStringList{"折扣率必须是数字！"});
        QCOMPARE(categories()[1], QStringLiteral("jbid=普通 jbmc=普通 zkl=0.85"));
        QCOMPARE(shownCategories(m)[1], QStringLiteral("普通 0.85"));
        QVERIFY(m.visible(QStringLiteral("categoryPanel")));
        editCell(m, 0, 1, QStringLiteral("普通"));
        QCOMPARE(m.boxes.shown.last(), kNameTaken);
        editCell(m, 0, 1, QStringLiteral(" "));
        QCOMPARE(m.boxes.shown.last(), QStringLiteral("类别名称不能为空！"));
        // Renaming changes jbid alone; jbmc keeps the name the category was created with.
        editCell(m, 0, 1, QStringLiteral("贵宾"));
        QCOMPARE(categories()[0], QStringLiteral("jbid=贵宾 jbmc=VIP zkl=1"));
        // One message for each of the three refused edits, none for the two accepted ones.
        QCOMPARE(m.boxes.shown.size(), 3);
        // A pending row is corrected in place before it is written.
        addCategory(m, QStringLiteral("金卡"), QStringLiteral("0.9"));
        // Editing the pending row keeps it current, and the save writes the corrected 0.88 instead
        // of the 0.9 first typed.
        editCell(m, 2, 2, QStringLiteral("0.88"));
        QCOMPARE(m.gridModel(QStringLiteral("categoryGrid"))->currentRecord(), 2);
        m.click(QStringLiteral("categorySave"));
        QCOMPARE(categories()[2], QStringLiteral("jbid=金卡 jbmc=金卡 zkl=0.88"));
    }

    void deletingACategoryLeavesItsMembers()
    {
        Members m;
        openCategories(m);
        // The member refers to the category by name in jb, so the check below can show that the
        // text survives the deletion.
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("普通"),
                             QStringLiteral("0"));
        m.select(QStringLiteral("categoryGrid"), 1);
        m.click(QStringLiteral("deleteCategoryButton"));
        QCOMPARE(m.boxes.shown, QStringList()); // no question
        QCOMPARE(categories(), QStringList{"jbid=VIP jbmc=VIP zkl=1"});
        QCOMPARE(rows(QStringLiteral("SELECT jb FROM hyxx")), QStringList{"jb=普通"});
    }

    void theTillGivesTheCategoryRateAsKeptHere()
    {
        Members m;
        openCategories(m);
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("洗衣粉"), QStringLiteral("10"));
        addCategory(m, QStringLiteral("金卡"), QStringLiteral("0.9"));
        m.click(QStringLiteral("categorySave"));
        // The box for adding members takes up new categories only when the window is shown again.
        m.reopen();
        m.type(QStringLiteral("cardEdit"), QStringLiteral("8001"));
        m.chooseText(QStringLiteral("categoryBox"), QStringLiteral("金卡"));
        m.click(QStringLiteral("addMemberButton"));
        m.type(QStringLiteral("cardEdit"), QStringLiteral("8002"));
        m.chooseText(QStringLiteral("categoryBox"), QStringLiteral("钻石卡")); // typed, no such category
        m.click(QStringLiteral("addMemberButton"));
        QCOMPARE(m.boxes.shown, QStringList{QStringLiteral("会员类别“钻石卡”不存在，请先在“设置”中增加该类别。")});

        TillCounter first;
        QVERIFY(first.attach(QStringLiteral("8001")));
        first.scan(QStringLiteral("6901"));
        QCOMPARE(first.lastRate(), QStringLiteral("0.9"));
        // The lookup needs a category of the member's name for it, so 8002 with 钻石卡 cannot be
        // attached.
        QVERIFY(!first.attach(QStringLiteral("8002")));
        first.post();

        m.click(QStringLiteral("categorySettingsButton"));
        // Row 2 is 金卡. The next counter looks the member up afresh and must get 0.8, without the
        // window being saved or reopened.
        editCell(m, 2, 2, QStringLiteral("0.8"));
        TillCounter second;
        QVERIFY(second.attach(QStringLiteral("8001")));
        second.scan(QStringLiteral("6901"));
        QCOMPARE(second.lastRate(), QStringLiteral("0.8"));
        second.post();

        m.select(QStringLiteral("categoryGrid"), 2);
        m.click(QStringLiteral("deleteCategoryButton"));
        TillCounter third;
        // Member 8001 itself is not deleted, but without its category the till no longer finds it.
        QVERIFY(!third.attach(QStringLiteral("8001")));
    }

    void productsThatTakeNoDiscount()
    {
        Members m;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("香烟"), QStringLiteral("20"));
        TempStore::addProduct(QStringLiteral("6902"), QStringLiteral("饼干"), QStringLiteral("10"));
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("普通"),
                             QStringLiteral("0"));
        openCategories(m);
        // The Enter key below is sent to the application's focus widget, which exists only while
        // the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.click(QStringLiteral("discountAdd"));
        QCOMPARE(m.boxes.shown, QStringList{"货号不能为空！"});
        m.type(QStringLiteral("discountCode"), QStringLiteral("6901"));
        m.click(QStringLiteral("discountAdd"));
        QCOMPARE(m.text(QStringLiteral("discountCode")), QString()); // emptied
        m.type(QStringLiteral("discountCode"), QStringLiteral("6901"));
        m.press(Qt::Key_Return); // Enter adds to this list; twice leaves it listed once
        QCOMPARE(m.column(QStringLiteral("discountGrid"), QStringLiteral("id")), QStringList{"6901"});
        QCOMPARE(m.column(QStringLiteral("discountGrid"), QStringLiteral("spmc")), QStringList{"香烟"});
        // Listing a product sets its zk to 0 and leaves jf, and the product not listed, as they
        // were.
        QCOMPARE(rows(QStringLiteral("SELECT id, jf, zk FROM spxx ORDER BY id")),
                 QStringList({"id=6901 jf=1 zk=0", "id=6902 jf=1 zk=1"}));

        TillCounter till;
        QVERIFY(till.attach(QStringLiteral("8001")));
        till.scan(QStringLiteral("6901"));
        // The member's category gives 0.95, but a product with zk 0 is sold at rate 1; 6902 in the
        // same sale still gets 0.95.
        QCOMPARE(till.lastRate(), QStringLiteral("1"));
        till.scan(QStringLiteral("6902"));
        QCOMPARE(till.lastRate(), QStringLiteral("0.95"));

        m.type(QStringLiteral("discountCode"), QStringLiteral("6902"));
        m.click(QStringLiteral("discountAdd"));
        // With both products listed, row 0 is 6901, so removing it must leave 6902.
        m.select(QStringLiteral("discountGrid"), 0);
        m.click(QStringLiteral("discountRemove"));
        QCOMPARE(m.column(QStringLiteral("discountGrid"), QStringLiteral("id")), QStringList{"6902"});
        m.click(QStringLiteral("discountClear"));
        QCOMPARE(m.column(QStringLiteral("discountGrid"), QStringLiteral("id")), QStringList());
        // Both removing and clearing set zk back to 1, hence the count of 2 for the two products.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM spxx WHERE zk = 1")), QStringList{"n=2"});
        // Only the empty code gave a message; adding twice, removing and clearing raised none.
        QCOMPARE(m.boxes.shown.size(), 1);
    }
};

// The class is declared in this source file, so its moc output has to be included here for the
// test to link.
QTEST_MAIN(CategoriesTest)
#include "tst_categories.moc"
