/*
 * Drives the stock window through simulated key and mouse input on a temporary store, then checks
 * both what the controls show and what the tables hold. Nearly all tests build a local fixture
 * whose store exists before the window and outlives it, so no rows or typed text are shared
 * through the fixture. A test fills tables, opens the window, types and clicks by control name,
 * and then reads line edits, list models, grid footers, the recorded message boxes or SQL rows.
 * Controls react to focus and key events, so the window has to be active before anything is typed.
 * The entry tests follow one path: Enter looks up a product, a button adds a line, and another
 * button posts the lines as a document.
 */
#include "stock_fixture.h"

#include "stock/document_query_tab.h"
#include "stock/movement_tab.h"
#include "stock/stock_entry_tab.h"
#include "stock/stock_list_tab.h"
#include "stock/stock_posting.h"
#include "stock/stock_window.h"
#include "store/store.h"
#include "support/spreadsheet_reader.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using lbtest::TempStore;
using stocktest::kOperator;
using stocktest::kOtherOperator;
using stocktest::StockStore;

namespace {

// The stock window on a temporary store, driven with real key and mouse events.
class Window : public StockStore {
public:
    // Runs before the members and the base class are destroyed, so the window is already hidden
    // when it is torn down, and the store in the base class goes last.
    ~Window() { window.hide(); }

    // Returns false if the window does not become active within Qt's default wait. Tests wrap the
    // call in QVERIFY, which leaves the test at once instead of typing into a window without
    // focus.
    bool open()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
    // Matches by object name and by type, so a control of another class counts as missing. The
    // callers use the pointer unchecked; the warning therefore names the control before a null
    // pointer is used.
    template <typename T = QWidget> T *find(const char *name) const
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    QString text(const char *name) const { return find<QLineEdit>(name)->text(); }
    // Replaces the whole content of a field as a user would, key by key, so that the field's own
    // key filter sees each character. Calling setText instead would bypass that filter.
    void type(const char *name, const QString &keys)
    {
        QLineEdit *field = find<QLineEdit>(name);
        field->setFocus(Qt::MouseFocusReason);
        // With everything selected, the first accepted key overwrites the old text. If the field
        // refuses every key, the old text stays.
        field->selectAll();
        // An empty string sends no character keys, so Delete has to remove the selection; this is
        // how a test clears a search field.
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar c : keys) {
            // The char overload of keyClick maps ASCII to key codes, so only characters below 128
            // can go that way.
            if (c.unicode() < 128) {
                QTest::keyClick(field, char(c.unicode()));
            } else { // Chinese text arrives as a key event with its text
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(field, &key);
            }
        }
    }
    void enter(const char *name) { QTest::keyClick(find<QLineEdit>(name), Qt::Key_Return); }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Looks the product up and adds a line through the entry bar.
    void addLine(const QString &code, const QString &price, const QString &quantity)
    {
        // The order matters: Enter in the code field performs the lookup that the add button
        // depends on. Price and quantity are typed afterwards, and they are the values the new
        // line gets.
        type("Edit2", code);
        enter("Edit2");
        type("Edit7", price);
        type("Edit8", quantity);
        click("Button2");
    }
    lb::QueryModel *lines() const { return window.entry()->lines(); }
    // Collects one field from all records in list order, as display text. Tests can thus compare
    // rows and their order in one step, with numbers written as \"7.2\" or \"-6\".
    QStringList column(const lb::QueryModel *list, const char *field) const
    {
        QStringList values;
        for (int r = 0; r < list->recordCount(); ++r)
            values << lb::displayText(list->value(r, QLatin1String(field)));
        return values;
    }

    // Being a member of the derived class, it is constructed after the store is set up and
    // destroyed before the store goes away.
    lb::StockWindow window;
};

// The plain click comes first because an item view reports a double-click only on the index that
// was pressed before. Events go to the viewport, whose coordinates the position uses.
void doubleClick(QTableView *view, const QPoint &at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data supplies the rows for the
// slot of the same name, which then runs once per row with a new fixture.
class StockWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAndStartValues()
    {
        Window w;
        QVERIFY(w.open());
        QCOMPARE(w.window.objectName(), QStringLiteral("TForm8"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("库存管理"));
        QStringList tabs;
        for (int i = 0; i < w.window.tabs()->count(); ++i)
            tabs << w.window.tabs()->tabText(i);
        QCOMPARE(tabs, (QStringList{"库存查询", "库存调整", "单据查询", "进出明细"}));
        QCOMPARE(w.text("Edit7"), QStringLiteral("0"));
        QCOMPARE(w.text("Edit8"), QStringLiteral("1"));
        auto *type = w.find<QComboBox>("ComboBox2");
        QCOMPARE(type->currentText(), QStringLiteral("进货"));
        QStringList types;
        for (int i = 0; i < type->count(); ++i)
            types << type->itemText(i);
        QCOMPARE(types, (QStringList{"进货", "退货", "报损", "报溢"}));
        for (const char *name : {"ComboBox1", "ComboBox5"}) {
            auto *category = w.find<QComboBox>(name);
            QCOMPARE(category->currentText(), QStringLiteral("所有商品"));
            QCOMPARE(category->count(), 15);
            // The last of the 15 entries is \"14\", so at this end of the list the index equals
            // the category number; the remaining entry is the choice for all products.
            QCOMPARE(category->itemText(14), QStringLiteral("14"));
            QVERIFY(category->isEditable());
        }
        for (const char *name : {"Edit4", "Edit5", "Edit6", "Edit9", "Edit10", "Edit11", "Edit14", "Edit16"})
            QVERIFY2(w.find<QLineEdit>(name)->isReadOnly(), name);
        for (const char *name : {"Edit2", "Edit7", "Edit8", "Edit15", "Edit3"})
            QVERIFY2(!w.find<QLineEdit>(name)->isReadOnly(), name);
        // Nothing is queried when the window opens.
        for (lb::QueryModel *list :
             {w.window.stockList()->list(), w.window.documents()->list(), w.window.movements()->list()})
            QVERIFY(!list->isOpen());
        // Only the title of the stock quantity column is red. Checking the neighbouring column as
        // well catches a colour applied to the whole header.
        auto *stockGrid = w.find<lb::DataGrid>("DBGridEh1");
        QCOMPARE(stockGrid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("库存量"));
        QCOMPARE(stockGrid->titleColor(7), QColor(Qt::red));
        QVERIFY(stockGrid->titleColor(8) != QColor(Qt::red));
    }

    void amountFieldsTakeDigitsMinusAndPoint_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *name : {"Edit7", "Edit8", "Edit15"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void amountFieldsTakeDigitsMinusAndPoint()
    {
        QFETCH(QString, field);
        Window w;
        QVERIFY(w.open());
        const QByteArray name = field.toLatin1();
        // Letters, the space, the plus and the comma are dropped one by one, leaving \"12-.5\".
        // The filter judges single characters and not the number as a whole, so a minus in the
        // middle is accepted here.
        w.type(name, QStringLiteral("1a2-.b 5x+,"));
        QLineEdit *edit = w.find<QLineEdit>(name);
        // A Chinese numeral is a digit to a reader but not to the filter. It is sent as a key
        // event with text, since it has no ASCII key.
        QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("五"));
        QApplication::sendEvent(edit, &chinese);
        QCOMPARE(edit->text(), QStringLiteral("12-.5"));
        // Backspace is an editing key and must get past the character filter, otherwise a typed
        // amount could not be corrected.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12-."));
        // Pasting is a second way into the field. Letters from the clipboard must leave the text
        // as it was.
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("12-."));
        // Ctrl+A selects the amount, and what is typed next replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Uses keyClicks because type() would select the text itself and hide whether Ctrl+A had
        // worked.
        QTest::keyClicks(edit, QStringLiteral("7"));
        QCOMPARE(edit->text(), QStringLiteral("7"));
        QVERIFY(w.boxes.shown.isEmpty());
        // The code and the remarks are free text.
        w.type("Edit2", QStringLiteral("ab-1"));
        QCOMPARE(w.text("Edit2"), QStringLiteral("ab-1"));
        w.type("Edit3", QStringLiteral("x y"));
        QCOMPARE(w.text("Edit3"), QStringLiteral("x y"));
    }

    void lookupShowsTheProduct()
    {
        Window w;
        StockStore::addProduct("6901", "2", "12.5", "1.2", "3");
        QVERIFY(w.open());
        // The spaces around the code show that the lookup trims its input before searching.
        w.type("Edit2", QStringLiteral(" 6901 "));
        w.enter("Edit2");
        QStringList shown;
        for (const char *name : {"Edit4", "Edit5", "Edit6", "Edit9", "Edit10", "Edit11"})
            shown << w.text(name);
        QCOMPARE(shown, (QStringList{"商品6901", "12.5", "1.2", "3", "500ml", "瓶"}));
        QVERIFY(w.boxes.shown.isEmpty());

        // An unknown code: the message, the code emptied, and nothing to add.
        w.type("Edit2", QStringLiteral("6902"));
        w.enter("Edit2");
        QCOMPARE(w.boxes.shown, QStringList{"找不到商品，请重新输入！"});
        QCOMPARE(w.text("Edit2"), QString());
        // The failed lookup also dropped the product found earlier. Typing the valid code again
        // without Enter is therefore refused, and no line is added.
        w.type("Edit2", QStringLiteral("6901"));
        w.click("Button2");
        QCOMPARE(w.boxes.shown.last(), QStringLiteral("没有商品与数量不能添加，请输入商品货号后回车！"));
        QCOMPARE(w.lines()->recordCount(), 0);
    }

    void addingWithoutALookupIsRefused()
    {
        Window w;
        StockStore::addProduct("6901", "2", "10");
        QVERIFY(w.open());
        w.type("Edit2", QStringLiteral("6901"));
        w.click("Button2");
        QCOMPARE(w.boxes.shown, QStringList{"没有商品与数量不能添加，请输入商品货号后回车！"});
        // Lines in entry are kept in jhsp2, so the refusal is checked in the table and not only in
        // the window.
        QCOMPARE(TempStore::rows("SELECT * FROM jhsp2"), QStringList());
    }

    void addAndDeleteLines()
    {
        Window w;
        StockStore::addProduct("A", "2", "10");
        StockStore::addProduct("B", "1", "1");
        // The line must be entered while the other operator is current, and the operator must be
        // switched back before the window opens, because the window sums only the current
        // operator's lines.
        lb::session().currentOperator = kOtherOperator;
        StockStore::enterLine("B", "1", "7");
        lb::session().currentOperator = kOperator;
        QVERIFY(w.open());
        // Another operator's line is listed but not summed; with no own lines the totals stay.
        QCOMPARE(w.lines()->recordCount(), 1);
        QCOMPARE(w.text("Edit14"), QString());

        w.addLine("A", "3", "10");
        QCOMPARE(w.column(w.lines(), "spid"), (QStringList{"B", "A"}));
        QCOMPARE(w.lines()->currentRecord(), 1);
        // Only the operator's own line counts here: 3 × 10 = 30. The paid field is filled with the
        // same sum as a starting value.
        QCOMPARE(w.text("Edit14"), QStringLiteral("30"));
        QCOMPARE(w.text("Edit15"), QStringLiteral("30"));
        for (const char *name : {"Edit2", "Edit4", "Edit5", "Edit6", "Edit9", "Edit10", "Edit11"})
            QCOMPARE(w.text(name), QString());
        // Adding empties the code and product fields but keeps price and quantity, which the next
        // add in this test relies on.
        QCOMPARE(w.text("Edit7"), QStringLiteral("3"));
        QCOMPARE(w.text("Edit8"), QStringLiteral("10"));
        auto *grid = w.find<lb::DataGrid>("DBGridEh2");
        QCOMPARE(grid->footerText(2), QStringLiteral("2"));  // count of names
        // The footers cover every listed line, other operators' included: quantity 7 + 10 = 17 and
        // amount 7 + 30 = 37, while the total field stays at 30.
        QCOMPARE(grid->footerText(8), QStringLiteral("17")); // quantity
        QCOMPARE(grid->footerText(9), QStringLiteral("37")); // amount

        // The product stays at hand: its code again adds another line without Enter.
        w.type("Edit2", QStringLiteral("A"));
        w.type("Edit7", QStringLiteral("0.5"));
        w.click("Button2");
        // The quantity is still 10 from the line before, so the new amount is 0.5 × 10 = 5 and the
        // operator's total becomes 30 + 5 = 35.
        QCOMPARE(w.column(w.lines(), "zje"), (QStringList{"7", "30", "5"}));
        QCOMPARE(w.text("Edit14"), QStringLiteral("35"));

        // "删除" takes the current line away at once and sums again.
        w.lines()->setCurrentRecord(1);
        w.click("Button5");
        QCOMPARE(w.column(w.lines(), "zje"), (QStringList{"7", "5"}));
        // After the middle line is gone, the current position stays at index 1, which now holds
        // the line of 5. The next click therefore deletes that one.
        QCOMPARE(w.lines()->currentRecord(), 1);
        QCOMPARE(w.text("Edit14"), QStringLiteral("5"));
        w.click("Button5");
        QCOMPARE(w.column(w.lines(), "spid"), QStringList{"B"});
        // Once the operator's last line is deleted the totals are emptied, not set to 0, and the
        // other operator's line remains listed.
        QCOMPARE(w.text("Edit14"), QString());
        QCOMPARE(w.text("Edit15"), QString());
        QVERIFY(w.boxes.shown.isEmpty());
    }

    void paidAmountGivesTheDiscount()
    {
        Window w;
        StockStore::addProduct("A", "2", "10");
        QVERIFY(w.open());
        w.addLine("A", "10", "10");
        w.type("Edit15", QStringLiteral("90"));
        w.enter("Edit15");
        // The discount is the total less the paid amount: 10 × 10 = 100, less 90, gives 10. Enter
        // then moves the focus on to the posting button.
        QCOMPARE(w.text("Edit16"), QStringLiteral("10"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button4"));
        // A lone minus passes the key filter but is not a number, so Enter has to check the text
        // again. The earlier discount is left in place.
        w.type("Edit15", QStringLiteral("-"));
        w.enter("Edit15");
        QCOMPARE(w.boxes.shown, QStringList{"实付金额不是有效的数字，请重新输入！"});
        QCOMPARE(w.text("Edit16"), QStringLiteral("10"));
    }

    void postingThroughTheWindow()
    {
        Window w;
        StockStore::addProduct("A", "2", "10");
        QVERIFY(w.open());
        w.addLine("A", "3", "10");
        w.find<QComboBox>("ComboBox2")->setEditText(QStringLiteral("报溢"));
        w.find<QComboBox>("ComboBox3")->setEditText(QStringLiteral("供货商丁"));
        w.type("Edit3", QStringLiteral("盘点"));
        w.type("Edit15", QStringLiteral("28"));
        // No Enter in the paid field: the discount is still posted.
        w.click("Button4");
        QCOMPARE(w.boxes.shown, QStringList{"库存修改成功！"});
        // The discount is worked out during posting from the fields as they stand: 30 due less 28
        // paid gives 2, though the discount field was never refreshed by Enter.
        QCOMPARE(TempStore::rows("SELECT * FROM jhd"),
                 QStringList{"id=140724090503 jhrq=2014-07-24 ghsname=供货商丁 yfje=30 sfje=28 yhje=2 czy=库管 bz=盘点"});
        QCOMPARE(TempStore::rows("SELECT djlx, ghs FROM jhsp"), QStringList{"djlx=报溢 ghs=供货商丁"});
        // Stock rises from 10 to 20, and the cost becomes the weighted average (10 × 2 + 10 × 3) /
        // 20 = 2.5. The last price field takes the line's price of 3.
        QCOMPARE(TempStore::rows("SELECT kc, cbj, scjj FROM spxx"), QStringList{"kc=20 cbj=2.5 scjj=3"});
        QCOMPARE(w.lines()->recordCount(), 0);
        // Posting clears the amounts but keeps type, supplier and remarks, so they are ready for a
        // following document.
        for (const char *name : {"Edit14", "Edit15", "Edit16"})
            QCOMPARE(w.text(name), QString());
        QCOMPARE(w.find<QComboBox>("ComboBox2")->currentText(), QStringLiteral("报溢"));
        QCOMPARE(w.find<QComboBox>("ComboBox3")->currentText(), QStringLiteral("供货商丁"));
        QCOMPARE(w.text("Edit3"), QStringLiteral("盘点"));

        // The posted product is no longer at hand.
        w.type("Edit2", QStringLiteral("A"));
        w.click("Button2");
        QCOMPARE(w.boxes.shown.last(), QStringLiteral("没有商品与数量不能添加，请输入商品货号后回车！"));
    }

    void aFailedPostingKeepsTheDocumentInEntry()
    {
        Window w;
        StockStore::addProduct("A", "2", "10");
        QVERIFY(w.open());
        w.addLine("A", "3", "10");
        w.type("Edit15", QStringLiteral("25"));
        // The trigger makes the insert of the document header fail inside the database, which lets
        // the test check that the other tables are left unchanged too.
        TempStore::exec("CREATE TRIGGER fail_jhd BEFORE INSERT ON jhd BEGIN SELECT RAISE(ABORT, 'injected'); END");
        w.click("Button4");
        QCOMPARE(w.boxes.shown.size(), 1);
        QVERIFY2(w.boxes.shown[0].contains(QStringLiteral("injected")), qPrintable(w.boxes.shown[0]));
        // A failure must leave no partial posting: no movement rows, and stock, cost and last
        // price as before the click.
        QCOMPARE(TempStore::rows("SELECT * FROM jhsp"), QStringList());
        QCOMPARE(TempStore::rows("SELECT kc, cbj, scjj FROM spxx"), QStringList{"kc=10 cbj=2 scjj=0"});
        QCOMPARE(w.lines()->recordCount(), 1);
        QCOMPARE(w.text("Edit14"), QStringLiteral("30"));
        QCOMPARE(w.text("Edit15"), QStringLiteral("25"));

        TempStore::exec("DROP TRIGGER fail_jhd");
        // Nothing is typed again before the second click. The kept line and paid amount are enough
        // to post, with 30 - 25 = 5 as the discount.
        w.click("Button4");
        QCOMPARE(w.boxes.shown.last(), QStringLiteral("库存修改成功！"));
        QCOMPARE(TempStore::rows("SELECT yfje, sfje, yhje FROM jhd"), QStringList{"yfje=30 sfje=25 yhje=5"});
    }

    void linesSurviveARestart()
    {
        // Takes the bare store fixture because two windows live one after the other on the same
        // store, with the store closed and reopened between them.
        StockStore s;
        StockStore::addProduct("A", "2", "10");
        auto field = [](lb::StockWindow &window, const char *name) {
            return window.findChild<QLineEdit *>(QLatin1String(name));
        };
        {
            lb::StockWindow window;
            window.show();
            field(window, "Edit2")->setText("A");
            window.entry()->Edit2Enter();
            field(window, "Edit7")->setText("2.5");
            window.entry()->Button2Click();
            // The second add needs no lookup, as the product is still at hand. Price 2.5 and the
            // starting quantity 1 also stay, giving two lines of 2.5 and a total of 5.
            field(window, "Edit2")->setText("A");
            window.entry()->Button2Click();
        }
        // The first window has left its scope by now, so nothing uses the store when it is closed.
        // An empty string from open means success.
        lb::Store::close();
        QCOMPARE(lb::Store::open(s.store.storePath()), QString());
        lb::StockWindow window;
        window.show();
        QCOMPARE(window.entry()->lines()->recordCount(), 2);
        QCOMPARE(window.entry()->lines()->value(1, "zje").toString(), QStringLiteral("2.5"));
        QCOMPARE(field(window, "Edit14")->text(), QStringLiteral("5"));
        QCOMPARE(field(window, "Edit15")->text(), QStringLiteral("5"));
    }

    void openingFillsTheSupplierChoiceKeepingItsText()
    {
        Window w;
        // The suppliers are inserted after the window was constructed, so the list can only come
        // from opening it. The repeated name stays twice, in the order of insertion.
        for (const char *name : {"供货商乙", "供货商甲", "供货商乙"})
            TempStore::exec("INSERT INTO ghsxx (ghsmc) VALUES (?)", {QString::fromUtf8(name)});
        auto *supplier = w.find<QComboBox>("ComboBox3");
        supplier->setEditText(QStringLiteral("临时供货商"));
        QVERIFY(w.open());
        QStringList choices;
        for (int i = 0; i < supplier->count(); ++i)
            choices << supplier->itemText(i);
        QCOMPARE(choices, (QStringList{"供货商乙", "供货商甲", "供货商乙"}));
        QCOMPARE(supplier->currentText(), QStringLiteral("临时供货商"));
        w.window.hide();
        QVERIFY(w.open()); // each opening fills it afresh: no name twice over
        QCOMPARE(supplier->count(), 3);
    }

    // Rows cover trimming of both inputs, an empty category meaning no filter, and a category
    // without products giving an empty list. The code with a percent sign shows that the search
    // text is matched literally: as a wildcard it would find all four products.
    void stockList_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("everything") << ""
                                    << "所有商品" << QStringList{"6901", "6902", "7001", "8%1"};
        QTest::newRow("part of a name") << " 可乐 "
                                        << "所有商品" << QStringList{"6901", "7001"};
        QTest::newRow("part of a code") << "690"
                                        << "" << QStringList{"6901", "6902"};
        QTest::newRow("code or name") << "0"
                                      << "所有商品" << QStringList{"6901", "6902", "7001"};
        QTest::newRow("a percent sign is searched for") << "%"
                                                        << "所有商品" << QStringList{"8%1"};
        QTest::newRow("category") << ""
                                  << "6" << QStringList{"6901", "8%1"};
        QTest::newRow("category and search") << "可乐"
                                             << " 6 " << QStringList{"6901"};
        QTest::newRow("no such category") << ""
                                          << "15" << QStringList{};
    }
    void stockList()
    {
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(QStringList, ids);
        Window w;
        TempStore::exec("INSERT INTO spxx (id, spmc, lbid, sj, cbj, kc) VALUES"
                        " ('6901', '可乐', 6, 2.5, 1.8, 4), ('6902', '雪碧', 2, 3, 2, 1),"
                        " ('7001', '零度可乐', 3, 4, 3, -2), ('8%1', '矿泉水', 6, 1, 0.5, 10)");
        QVERIFY(w.open());
        w.type("Edit1", search);
        w.find<QComboBox>("ComboBox1")->setEditText(category);
        w.click("Button3");
        QCOMPARE(w.column(w.window.stockList()->list(), "id"), ids);
    }

    void stockListValuesAndFooters()
    {
        Window w;
        TempStore::exec("INSERT INTO spxx (id, spmc, lbid, sj, cbj, kc) VALUES"
                        " ('6901', '可乐', 6, 2.5, 1.8, 4), ('7001', '零度可乐', 3, 4, 3, -2)");
        QVERIFY(w.open());
        w.type("Edit1", QStringLiteral("可乐"));
        w.enter("Edit1"); // Enter runs the query too
        lb::QueryModel *list = w.window.stockList()->list();
        QCOMPARE(list->fields(), (QStringList{"id", "spmc", "sj", "ggxh", "dw", "lbid", "kc", "cbj", "kcje", "cbje"}));
        // Amounts are stock times selling price and stock times cost: 4 × 2.5 = 10 and -2 × 4 =
        // -8, then 4 × 1.8 = 7.2 and -2 × 3 = -6. Negative stock gives negative amounts.
        QCOMPARE(w.column(list, "kcje"), (QStringList{"10", "-8"}));
        QCOMPARE(w.column(list, "cbje"), (QStringList{"7.2", "-6"}));
        auto *grid = w.find<lb::DataGrid>("DBGridEh1");
        QStringList footers;
        for (int c = 1; c <= 10; ++c)
            footers << grid->footerText(c);
        // Column 2 counts the records, column 7 sums the stock (4 - 2), column 9 the cost amounts
        // (7.2 - 6) and column 10 the selling amounts (10 - 8). The grid thus shows the last two
        // in the opposite order to the model's fields.
        QCOMPARE(footers, (QStringList{"", "2", "", "", "", "", "2", "", "1.2", "2"}));
    }

    void aCategoryThatIsNotANumberIsRefused()
    {
        Window w;
        StockStore::addProduct("A", "2", "10");
        QVERIFY(w.open());
        w.click("Button3");
        QCOMPARE(w.window.stockList()->list()->recordCount(), 1);
        w.find<QComboBox>("ComboBox1")->setEditText(QStringLiteral("饮料"));
        w.click("Button3");
        QCOMPARE(w.boxes.shown, QStringList{"类别必须是整数！"});
        QCOMPARE(w.window.stockList()->list()->recordCount(), 1); // the last result stays
        w.window.tabs()->setCurrentIndex(3);
        // A fraction is refused just like a word. This list had not been queried before, so it
        // must stay closed instead of opening empty.
        w.find<QComboBox>("ComboBox5")->setEditText(QStringLiteral("1.5"));
        w.click("Button8");
        QCOMPARE(w.boxes.shown.size(), 2);
        QVERIFY(!w.window.movements()->list()->isOpen());
    }

    // Documents on the 23rd, 24th and 25th of July, each with its own lines.
    void documentsByDayAndTheirLines()
    {
        Window w;
        StockStore::addProduct("A", "2", "10");
        StockStore::addProduct("B", "1", "10");
        TempStore::exec("UPDATE spxx SET spmc = '红茶', lbid = 6 WHERE id = 'A'");
        TempStore::exec("UPDATE spxx SET spmc = '绿豆', lbid = 8 WHERE id = 'B'");
        QStringList numbers;
        for (int day = 23; day <= 25; ++day) {
            // One second before midnight checks that a date range includes the whole of its last
            // day.
            lb::Clock::setFixed(QDateTime(QDate(2014, 7, day), QTime(23, 59, 59)));
            // The quantity equals the day of the month, so later checks can tell from the quantity
            // alone which document a movement belongs to.
            StockStore::enterLine("A", "3", QString::number(day));
            StockStore::enterLine("B", "1", "1");
            numbers << lb::postStockDocument({QStringLiteral("进货"), QString(), "0", "0", QString()});
        }
        // Puts the clock back to the fixture's usual time, so the window does not open on the last
        // posting's date.
        lb::Clock::setFixed(stocktest::kNow);
        QVERIFY(w.open());

        w.window.tabs()->setCurrentIndex(2);
        w.find<QDateEdit>("DateTimePicker3")->setDate(QDate(2014, 7, 24));
        w.find<QDateEdit>("DateTimePicker4")->setDate(QDate(2014, 7, 25));
        w.click("Button11");
        lb::QueryModel *documents = w.window.documents()->list();
        QCOMPARE(w.column(documents, "id"), numbers.mid(1));
        QCOMPARE(documents->fields(), (QStringList{"id", "jhrq", "ghsname", "yfje", "sfje", "yhje", "czy", "bz"}));
        QCOMPARE(w.find<lb::DataGrid>("DBGridEh4")->footerText(2), QStringLiteral("2"));
        w.find<QDateEdit>("DateTimePicker3")->setDate(QDate(2014, 7, 23));
        w.find<QDateEdit>("DateTimePicker4")->setDate(QDate(2014, 7, 23));
        w.click("Button11");
        // With both dates on the 23rd the range covers that single day and leaves one document,
        // which the double-click further down relies on.
        QCOMPARE(w.column(documents, "id"), numbers.mid(0, 1));

        // Movements by days, name and category.
        w.window.tabs()->setCurrentIndex(3);
        lb::QueryModel *movements = w.window.movements()->list();
        w.find<QDateEdit>("DateTimePicker1")->setDate(QDate(2014, 7, 24));
        w.find<QDateEdit>("DateTimePicker2")->setDate(QDate(2014, 7, 25));
        w.click("Button8");
        QCOMPARE(w.column(movements, "sl"), (QStringList{"24", "1", "25", "1"}));
        w.type("Edit13", QStringLiteral("茶"));
        w.enter("Edit13");
        // The name filter keeps the tea, product A, on both days; the single pieces of product B
        // drop out.
        QCOMPARE(w.column(movements, "sl"), (QStringList{"24", "25"}));
        w.type("Edit13", QString());
        w.find<QComboBox>("ComboBox5")->setEditText(QStringLiteral("8"));
        w.click("Button8");
        QCOMPARE(w.column(movements, "spid"), (QStringList{"B", "B"}));
        auto *grid = w.find<lb::DataGrid>("DBGridEh3");
        // Two lines of one piece at price 1 remain, so the number of lines, the pieces and the
        // amounts each come to 2.
        QCOMPARE(grid->footerText(3), QStringLiteral("2"));
        QCOMPARE(grid->footerText(9), QStringLiteral("2"));
        QCOMPARE(grid->footerText(10), QStringLiteral("2"));

        // A double-click on a document shows exactly its lines, whatever the filters say.
        w.window.tabs()->setCurrentIndex(2);
        QTableView *view = w.find<lb::DataGrid>("DBGridEh4")->view();
        const QRect cell = view->visualRect(documents->index(0, 2));
        // The filters still say 24th to 25th and category 8, which would exclude the document of
        // the 23rd and its product A. Both of its lines must appear all the same.
        doubleClick(view, cell.center());
        QCOMPARE(w.window.tabs()->currentIndex(), 3);
        QCOMPARE(w.column(movements, "jhid"), (QStringList{numbers[0], numbers[0]}));
        QCOMPARE(w.column(movements, "spid"), (QStringList{"A", "B"}));
        QVERIFY(w.boxes.shown.isEmpty());
    }

    // Each tab's "导出xls" writes that tab's own list under its own name.
    void eachExportWritesItsOwnList_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("firstRecord");
        QTest::newRow("stock") << 0 << "Button3"
                               << "Button10"
                               << "库存信息"
                               << QStringList{"id", "spmc", "sj", "ggxh", "dw", "lbid", "kc", "cbj", "kcje", "cbje"}
                               << QStringList{"A", "商品A", "4", "500ml", "瓶", "6", "12", "2.09", "48", "25.08"};
        QTest::newRow("documents") << 2 << "Button11"
                                   << "Button12"
                                   << "单据信息" << QStringList{"id", "jhrq", "ghsname", "yfje", "sfje", "yhje", "czy", "bz"}
                                   << QStringList{"140724090503", "2014-07-24", "供货商乙", "5",
                                                  "4.5",          "0.5",        "库管",     "备注"};
        QTest::newRow("movements") << 3 << "Button8"
                                   << "Button9"
                                   << "进出明细" << QStringList{"jhid", "djlx", "spid", "spmc", "lbid", "ggxh", "dw",
                                                                "sj",   "dj",   "sl",   "zje",  "ghs",  "czy",  "jhrq"}
                                   << QStringList{"140724090503", "进货", "A", "商品A",    "6",    "500ml",     "瓶", "4",
                                                  "2.5",          "2",    "5", "供货商乙", "库管", "2014-07-24"};
    }
    void eachExportWritesItsOwnList()
    {
        QFETCH(int, tab);
        QFETCH(QString, query);
        QFETCH(QString, button);
        QFETCH(QString, prefix);
        QFETCH(QStringList, header);
        QFETCH(QStringList, firstRecord);
        Window w;
        StockStore::addProduct("A", "2", "10", "0", "4");
        StockStore::enterLine("A", "2.5", "2");
        lb::postStockDocument({QStringLiteral("进货"), QStringLiteral("供货商乙"), "5", "4.5", QStringLiteral("备注")});
        QVERIFY(w.open());
        w.window.tabs()->setCurrentIndex(tab);
        w.click(query.toLatin1());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("list.xls"));
        // The file name is queued before the click, because the export asks for it while the click
        // is being handled.
        w.boxes.fileNames.enqueue(path);
        w.click(button.toLatin1());
        QCOMPARE(w.boxes.shown.last(), QStringLiteral("数据导出完毕！"));
        // Only the end of the suggested name is compared: the list's own prefix followed by the
        // current day of the fixed clock.
        QVERIFY2(w.boxes.saveDefaultName.endsWith(prefix + QStringLiteral("2014-07-24")),
                 qPrintable(w.boxes.saveDefaultName));
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].rows.size(), 2);
        QStringList read;
        for (const QVariant &cell : sheets[0].rows[0])
            read << cell.toString();
        QCOMPARE(read, header);
        read.clear();
        for (const QVariant &cell : sheets[0].rows[1])
            read << (cell.typeId() == QMetaType::Double ? lb::displayText(cell) : cell.toString());
        QCOMPARE(read, firstRecord);
    }

    void doubleClickBeforeAnyDocumentQueryDoesNothing()
    {
        Window w;
        QVERIFY(w.open());
        w.window.tabs()->setCurrentIndex(2);
        QTableView *view = w.find<lb::DataGrid>("DBGridEh4")->view();
        // There is no record whose cell could be located, so a fixed point inside the empty
        // viewport is used. The tab must not change and the movements list must stay closed.
        doubleClick(view, QPoint(20, 10));
        QCOMPARE(w.window.tabs()->currentIndex(), 2);
        QVERIFY(!w.window.movements()->list()->isOpen());
        QVERIFY(w.boxes.shown.isEmpty());
    }
};

// Supplies a main function with a QApplication, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StockWindowTest)
#include "tst_window.moc"
