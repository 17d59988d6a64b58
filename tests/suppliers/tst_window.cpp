/*
 * Drives the supplier register with real mouse and key events against a temporary store, then
 * reads table ghsxx back with SQL to see what was written. All but the last test build a fresh
 * Register, add rows before opening it where they need some, and compare the table, the grid's
 * record count or the boxes recorded by ScriptedDialogs. The last two tests reach the register
 * through the stock window and the till menu. Those open modal windows that block the caller, so
 * zero timers do the steering from inside the nested event loop.
 */
#include "app/program_windows.h"
#include "core/session.h"
#include "stock/stock_entry_tab.h"
#include "stock/stock_window.h"
#include "store/store.h"
#include "suppliers/supplier_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/till_window.h"
#include "ui/data_grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using lbtest::TempStore;

namespace {

// Gives each row as one string of "column=value" pairs in insertion order, so a single comparison
// covers the whole row. An empty column still shows, as in "lxdz=".
QStringList registered()
{
    return TempStore::rows("SELECT ghsmc, lxr, lxdh, lxdz, bz FROM ghsxx ORDER BY rowid");
}

// Columns without an argument are stored as empty strings, not as nulls.
void addRow(const char *name, const char *contact = "")
{
    TempStore::exec("INSERT INTO ghsxx (ghsmc, lxr, lxdh, lxdz, bz) VALUES (?, ?, '', '', '')",
                    {QString::fromUtf8(name), QString::fromUtf8(contact)});
}

// The supplier register on a temporary store, driven with real events.
class Register {
public:
    ~Register() { window.hide(); }
    // The window must be active before keys are sent: commitCell() types into the application's
    // focus widget, which exists only while one of its windows is active.
    bool open()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
    QLineEdit *field(int n) const { return window.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n)); }
    void click(const char *name) { QTest::mouseClick(window.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton); }
    QTableView *view() const { return window.findChild<lb::DataGrid *>(QStringLiteral("DBGridEh2"))->view(); }
    // Makes the cell current, opens its editor and types over its text, leaving the editor open.
    void editCell(int record, int column, const QString &text)
    {
        view()->setCurrentIndex(window.list()->index(record, column));
        view()->edit(window.list()->index(record, column));
        auto *editor = qobject_cast<QLineEdit *>(view()->indexWidget(window.list()->index(record, column)));
        QVERIFY(editor);
        editor->setText(text);
    }
    // Ends the open editor as Enter does.
    void commitCell()
    {
        // The open cell editor has the focus, so it receives the key. Qt's item delegates queue
        // the commit for Enter instead of doing it at once, hence the round of event processing
        // before the test looks at the result.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The order of these members matters: the store is built before the window and destroyed after
    // it, so the window never outlives its data.
    TempStore store;
    lbtest::ScriptedDialogs boxes;
    lb::SupplierWindow window;
};

} // namespace

class SupplierWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAndGrid()
    {
        Register r;
        addRow("甲", "老王");
        QVERIFY(r.open());
        QCOMPARE(r.window.objectName(), QStringLiteral("TForm9"));
        QCOMPARE(r.window.windowTitle(), QStringLiteral("供货商管理"));
        QStringList captions;
        // Column 0 holds the running number, so columns 1 to 5 line up with the fields Edit1 to
        // Edit5.
        for (int c = 0; c <= 5; ++c)
            captions << r.window.list()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"序号", "供货商名称", "联系人", "联系电话", "联系地址", "备注"}));
        QCOMPARE(r.window.list()->recordCount(), 1);
        QCOMPARE(r.window.findChild<lb::DataGrid *>("DBGridEh2")->footerText(2), QStringLiteral("1"));
        QStringList buttons;
        for (const char *name : {"Button1", "Button2", "Button3"})
            buttons << r.window.findChild<QPushButton *>(QLatin1String(name))->text();
        QCOMPARE(buttons, (QStringList{"增加", "删除", "保存"}));
    }

    void addingNeedsAName()
    {
        Register r;
        QVERIFY(r.open());
        // A name of blanks only counts as missing. The refusal must leave the other fields as
        // typed, which the second half of the test builds on.
        r.field(1)->setText(QStringLiteral("   "));
        r.field(2)->setText(QStringLiteral("老王"));
        r.click("Button1");
        QCOMPARE(r.boxes.shown, QStringList{"请输入供货商名称！"});
        QCOMPARE(registered(), QStringList());
        QCOMPARE(r.field(2)->text(), QStringLiteral("老王"));

        // Outer blanks are cut: " 139 " is stored as "139". The contact is not typed again, it is
        // still there from the refused attempt, and Edit4 was never filled, so lxdz is stored
        // empty.
        r.field(1)->setText(QStringLiteral(" 鲜果批发 "));
        r.field(3)->setText(QStringLiteral(" 139 "));
        r.field(5)->setText(QStringLiteral("周一送货"));
        r.click("Button1");
        QCOMPARE(registered(), QStringList{"ghsmc=鲜果批发 lxr=老王 lxdh=139 lxdz= bz=周一送货"});
        QCOMPARE(r.window.list()->recordCount(), 1);
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(r.field(n)->text(), QString());
        // Still the one box from the refused attempt: a successful add shows none.
        QCOMPARE(r.boxes.shown.size(), 1);
    }

    void deletingAsksNothing()
    {
        Register r;
        addRow("甲");
        addRow("乙");
        addRow("甲");
        QVERIFY(r.open());
        // Records count from 0, so this is the row between the two that share a name. Both of
        // those must survive.
        r.window.list()->setCurrentRecord(1);
        r.click("Button2");
        QCOMPARE(TempStore::rows("SELECT ghsmc FROM ghsxx ORDER BY rowid"), (QStringList{"ghsmc=甲", "ghsmc=甲"}));
        QCOMPARE(r.window.list()->recordCount(), 2);
        QVERIFY(r.boxes.shown.isEmpty());
    }

    void anEditedRowIsWrittenWhenLeft()
    {
        Register r;
        addRow("甲");
        addRow("乙");
        // A document that names the first supplier as plain text, to show that the renaming below
        // does not reach it.
        TempStore::exec("INSERT INTO jhd (id, ghsname) VALUES ('140724090503', '甲')");
        QVERIFY(r.open());
        r.editCell(0, 1, QStringLiteral("甲商行"));
        r.commitCell();
        r.editCell(0, 2, QStringLiteral("小李"));
        r.commitCell();
        // Both cells are committed by now, yet the table still has the old row: edits gather in
        // the grid until the current record changes.
        QCOMPARE(registered()[0], QStringLiteral("ghsmc=甲 lxr= lxdh= lxdz= bz="));
        // Moving to the other record is what writes the first one, with both changed cells
        // together.
        r.window.list()->setCurrentRecord(1);
        QCOMPARE(registered(), (QStringList{"ghsmc=甲商行 lxr=小李 lxdh= lxdz= bz=", "ghsmc=乙 lxr= lxdh= lxdz= bz="}));
        // Documents keep the supplier text they were posted with.
        QCOMPARE(TempStore::rows("SELECT ghsname FROM jhd"), QStringList{"ghsname=甲"});
        QVERIFY(r.boxes.shown.isEmpty());
    }

    void savingAsksFirst()
    {
        Register r;
        addRow("甲");
        QVERIFY(r.open());
        // The editor stays open, so saving has to pick up text that was never committed with
        // Enter.
        r.editCell(0, 3, QStringLiteral("0571-1234"));
        r.click("Button3"); // answered No
        QCOMPARE(r.boxes.shown, QStringList{"确认修改供货商信息?"});
        QCOMPARE(registered(), QStringList{"ghsmc=甲 lxr= lxdh= lxdz= bz="});
        // With nothing queued the box was answered No. That refusal kept the edit pending, so one
        // queued Yes is enough to store the number without typing it again.
        r.boxes.answers.enqueue(true);
        r.click("Button3");
        QCOMPARE(registered(), QStringList{"ghsmc=甲 lxr= lxdh=0571-1234 lxdz= bz="});
    }

    void closingWritesTheRowBeingEdited()
    {
        Register r;
        addRow("甲");
        QVERIFY(r.open());
        // No Enter and no change of record follow, so closing the window alone has to commit the
        // cell and write its row.
        r.editCell(0, 4, QStringLiteral("城东路1号"));
        r.window.close();
        QCOMPARE(registered(), QStringList{"ghsmc=甲 lxr= lxdh= lxdz=城东路1号 bz="});
    }

    // "设置" opens the register; closing it fills the stock window's supplier choice
    // with every registered row once, in table order, keeping the text shown.
    void closingRefillsTheStockSupplierChoice()
    {
        Register r;
        addRow("乙");
        // Declared after the register, so it is destroyed first, while the window it was given
        // still exists.
        lb::StockWindow stock;
        stock.setSupplierWindow(&r.window);
        stock.show();
        QVERIFY(QTest::qWaitForWindowActive(&stock));
        QComboBox *choice = stock.findChild<QComboBox *>(QStringLiteral("ComboBox3"));
        // This text matches no registered row, so it can only survive the refill if the window
        // deliberately keeps it.
        choice->setEditText(QStringLiteral("临时供货商"));

        bool shown = false;
        // Armed before the click because the click returns only after the register has closed. The
        // timer fires inside the modal loop, adds two suppliers and closes the window, which lets
        // the test go on.
        QTimer::singleShot(0, &r.window, [&] {
            shown = QApplication::activeModalWidget() == &r.window;
            for (const char *name : {"甲", "乙"}) {
                r.field(1)->setText(QString::fromUtf8(name));
                r.click("Button1");
            }
            r.window.close();
        });
        QTest::mouseClick(stock.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        QVERIFY(shown);
        QStringList choices;
        for (int i = 0; i < choice->count(); ++i)
            choices << choice->itemText(i);
        // The table held 乙 and then gained 甲 and 乙. The choice lists all three in that order,
        // neither sorted nor merged by name.
        QCOMPARE(choices, (QStringList{"乙", "甲", "乙"}));
        QCOMPARE(choice->currentText(), QStringLiteral("临时供货商"));
    }

    void theTillMenuOpensTheStockWindow()
    {
        TempStore home(false);
        lbtest::ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        QStringList opened;
        // The timers nest like the windows. The outer one runs once the stock window is modal and
        // arms the inner one before clicking, since that click blocks until the register closes.
        // Only then is the stock window closed, and trigger() returns. The names are therefore
        // recorded as TForm8, then TForm9.
        QTimer::singleShot(0, windows.stock.get(), [&] {
            opened << QApplication::activeModalWidget()->objectName();
            QTimer::singleShot(0, windows.suppliers.get(), [&] {
                opened << QApplication::activeModalWidget()->objectName();
                windows.suppliers->close();
            });
            QTest::mouseClick(windows.stock->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
            windows.stock->close();
        });
        windows.till->findChild<QAction *>(QStringLiteral("N5"))->trigger();
        QCOMPARE(opened, (QStringList{"TForm8", "TForm9"}));
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_MAIN(SupplierWindowTest)
#include "tst_window.moc"
