/*
 * Drives the operators tab of a SettingsWindow over a temporary store and checks both what the
 * list shows and what the czy table holds. A test builds an Operators fixture, selects a row,
 * types into cells and then moves the selection or clicks a button. Typed cells stay pending in
 * the list until one of these writes them, so stored() and listed() can differ in between.
 * Messages and questions go through the scripted dialogs, which record the text in shown and take
 * confirmations from answers. Passwords are compared through their hashes, and two tests also log
 * in to prove that the stored name and password work there.
 */
#include "core/password_hash.h"
#include "login/login_window.h"
#include "settings/settings_window.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// The operators tab over a store with three operators: 1 张三 管理员, 4 李四 经理,
// 7 王五 收银员.
struct Operators {
    // Declared before the window on purpose: members are built in this order and destroyed in
    // reverse, so the store exists for the window's whole life.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    SettingsWindow window;
    // Borrowed from the grid inside the window and not deleted here.
    QueryModel *model = nullptr;

    Operators()
    {
        // Empties the table first so that 1, 4 and 7 are the only numbers. The gaps matter: the
        // number after the last is 8, which differs from the count plus one (4) and from the first
        // free number (2).
        TempStore::exec(QStringLiteral("DELETE FROM czy"));
        TempStore::addOperator(1, QStringLiteral("张三"), QStringLiteral("管理员"), QStringLiteral("1"));
        TempStore::addOperator(4, QStringLiteral("李四"), QStringLiteral("经理"), QStringLiteral("4"));
        TempStore::addOperator(7, QStringLiteral("王五"), QStringLiteral("收银员"), QStringLiteral("7"));
        // The rows must be in the table by now, because showing the window is what loads the list.
        // Tests that change czy later hide and show the window again.
        window.show();
        model = window.findChild<DataGrid *>(QStringLiteral("operatorList"))->model();
    }
    // Matches on type as well as object name and gives null when no child fits both, so the names
    // used here must follow those set in the window.
    template <typename T> T *find(const char *name) const { return window.findChild<T *>(QLatin1String(name)); }
    void click(const char *name) const { find<QPushButton>(name)->click(); }
    QTableView *view() const { return find<DataGrid>("operatorList")->view(); }
    // Types into a cell of the list as the user does (model column numbering).
    void edit(int record, int column, const QString &text)
    {
        // Columns are 0 序号, 1 编号, 2 名称 and 3 职务, so edit(2, 2, text) renames 王五. The result of
        // setData is dropped: a value that is not taken shows up only in the comparisons that
        // follow.
        view()->model()->setData(view()->model()->index(record, column), text);
    }
    // Moving the current index away from an edited row is the event that writes the row left
    // behind.
    void select(int record) { view()->setCurrentIndex(view()->model()->index(record, 1)); }

    // id|mc|zw of every stored operator in number order.
    static QStringList stored()
    {
        // Reads the table and not the model, so pending edits do not appear here. The order is by
        // number, so a renumbered row changes its place in the result.
        QSqlQuery q = Store::run(QStringLiteral("SELECT id, mc, zw FROM czy ORDER BY id"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }
    QStringList listed() const
    {
        // Uses the same id|mc|zw form as stored(), so the two can be compared directly, but takes
        // the rows in list order and includes edits not yet written.
        QStringList rows;
        for (int r = 0; r < model->recordCount(); ++r)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(model->value(r, QStringLiteral("id")).toString(),
                             model->value(r, QStringLiteral("mc")).toString(),
                             model->value(r, QStringLiteral("zw")).toString());
        return rows;
    }
    static QString hashOf(int id)
    {
        return TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE id = ?"), {id}).toString();
    }
};

// The fixture's rows in the form of stored(); it has to agree with the three addOperator calls in
// the constructor.
const QStringList kInitial{QStringLiteral("1|张三|管理员"), QStringLiteral("4|李四|经理"), QStringLiteral("7|王五|收银员")};

} // namespace

// QTest runs the private slots as separate tests; a slot ending in _data supplies the rows for the
// slot of the same name without the ending, which then runs once per row. No state is kept in the
// class between tests.
class OperatorsTest : public QObject {
    Q_OBJECT

private slots:
    void listShowsNumberNameRoleButNoPassword()
    {
        Operators o;
        QCOMPARE(o.listed(), kInitial);
        QStringList captions;
        for (int c = 0; c < o.model->columnCount(); ++c)
            captions << o.model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                        QStringLiteral("职务")}));
        // The role is picked from the three roles.
        QTableView *view = o.view();
        // The combo box exists only while the cell is being edited, so the cell (李四's role) is
        // made current and opened before the editor is looked up under the viewport.
        view->setCurrentIndex(view->model()->index(1, 3));
        view->edit(view->currentIndex());
        auto *editor = view->viewport()->findChild<QComboBox *>();
        QVERIFY(editor);
        QStringList roles;
        for (int i = 0; i < editor->count(); ++i)
            roles << editor->itemText(i);
        QCOMPARE(roles, (QStringList{QStringLiteral("管理员"), QStringLiteral("经理"), QStringLiteral("收银员")}));
        // The editor must open on the cell's own value and not on the first entry, or opening and
        // closing it would change the role.
        QCOMPARE(editor->currentText(), QStringLiteral("经理"));
        QCOMPARE(o.find<QLineEdit>("selectedPassword")->echoMode(), QLineEdit::Password);
    }

    // A new operator gets the number after the last one and can log in at once.
    void addedOperatorLogsInAtOnce()
    {
        Operators o;
        // The spaces around name and password test the trimming: the row is stored as 赵六, and the
        // login below succeeds with 6666.
        o.find<QLineEdit>("addName")->setText(QStringLiteral(" 赵六 "));
        o.find<QComboBox>("addRole")->setCurrentText(QStringLiteral("经理"));
        o.find<QLineEdit>("addPassword")->setText(QStringLiteral(" 6666 "));
        o.click("addOperator");
        QCOMPARE(o.dialogs.shown, QStringList{QStringLiteral("增加用户成功！")});
        QCOMPARE(Operators::stored(), kInitial + QStringList{QStringLiteral("8|赵六|经理")});
        QCOMPARE(o.listed(), Operators::stored());
        // The new row becomes the current one: index 3 is the fourth row, after the three of the
        // fixture.
        QCOMPARE(o.model->currentRecord(), 3);
        // Trimming applies to what is stored; the input keeps the text as typed.
        QCOMPARE(o.find<QLineEdit>("addName")->text(), QStringLiteral(" 赵六 "));

        LoginWindow login;
        // The spy has to be attached before the click, since it records only signals emitted after
        // it was made. The signal's first argument is the role.
        QSignalSpy loggedIn(&login, &LoginWindow::loggedIn);
        login.show();
        login.findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QStringLiteral("赵六"));
        login.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("6666"));
        login.Image2Click();
        QCOMPARE(loggedIn.size(), 1);
        QCOMPARE(loggedIn.first().first().toString(), QStringLiteral("经理"));
    }

    void addingToAnEmptyListGivesNumberOne()
    {
        Operators o;
        // The table is emptied behind the window's back, so the list must be reloaded by hiding
        // and showing before the button is used.
        TempStore::exec(QStringLiteral("DELETE FROM czy"));
        o.window.hide();
        o.window.show();
        o.click("addOperator");
        // With no last number to follow, counting starts at 1. The inputs were left alone, hence
        // the empty name, the role box's initial 管理员 and the hash of an empty password.
        QCOMPARE(Operators::stored(), QStringList{QStringLiteral("1||管理员")});
        QVERIFY(checkPassword(QString(), Operators::hashOf(1)));
    }

    // An edit is written when the selection leaves the row.
    void editWrittenWhenTheSelectionLeavesTheRow()
    {
        Operators o;
        o.select(1);
        o.edit(1, 1, QStringLiteral("40"));
        o.edit(1, 2, QStringLiteral("李四四"));
        o.edit(1, 3, QStringLiteral("收银员"));
        // Three cells have changed but the selection is still on the row, so the table must be
        // untouched.
        QCOMPARE(Operators::stored(), kInitial);
        o.select(2);
        QCOMPARE(o.dialogs.shown, QStringList());
        QCOMPARE(Operators::stored(), (QStringList{QStringLiteral("1|张三|管理员"), QStringLiteral("7|王五|收银员"),
                                                   QStringLiteral("40|李四四|收银员")}));
        // The row keeps its password under its new number, and can be edited again.
        QVERIFY(checkPassword(QStringLiteral("4"), Operators::hashOf(40)));
        // The list is not sorted again after the write: number 40 is last in stored() but still at
        // row 1 here.
        o.select(1);
        o.edit(1, 2, QStringLiteral("李四"));
        o.select(0);
        QVERIFY(Operators::stored().contains(QStringLiteral("40|李四|收银员")));
    }

    void saveAsksFirst()
    {
        Operators o;
        o.select(2);
        o.edit(2, 2, QStringLiteral("王五五"));
        o.click("saveOperators");
        // No answer is queued, so the question counts as declined and the edit stays pending for
        // the second click.
        QCOMPARE(o.dialogs.shown, QStringList{QStringLiteral("确认修改数据库?")});
        QCOMPARE(Operators::stored(), kInitial);
        // Must be queued before the click, because the question is asked and answered inside it.
        o.dialogs.answers.enqueue(true);
        o.click("saveOperators");
        QCOMPARE(Operators::stored().last(), QStringLiteral("7|王五五|收银员"));
        // Nothing pending any more: leaving the row writes nothing new.
        o.select(0);
        // Two questions in all, one for each click on the button.
        QCOMPARE(o.dialogs.shown.size(), 2);
    }

    void aPendingEditIsDiscardedWhenTheWindowCloses()
    {
        Operators o;
        o.select(2);
        o.edit(2, 2, QStringLiteral("王五五"));
        o.window.hide();
        o.window.show();
        QCOMPARE(o.listed(), kInitial);
        // Leaving the row after the reload proves that no pending edit survived the closing to be
        // written late.
        o.select(0);
        QCOMPARE(Operators::stored(), kInitial);
    }

    void refusedNumbersStayPending_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // Number 1 belongs to 张三, so it is a valid number that is taken; the other row fails
        // earlier, at the conversion to an integer.
        QTest::newRow("another operator's") << "1"
                                            << "编号 1 已被其他操作员使用，修改未保存。";
        QTest::newRow("not a whole number") << "abc"
                                            << "操作员编号必须是整数：“abc”，修改未保存。";
    }
    void refusedNumbersStayPending()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        Operators o;
        o.select(2);
        o.edit(2, 1, number);
        o.edit(2, 2, QStringLiteral("王五五"));
        o.select(0);
        QCOMPARE(o.dialogs.shown.size(), 1);
        // Only the start of the message is compared, as more text may follow it.
        QVERIFY2(o.dialogs.shown[0].startsWith(message), qPrintable(o.dialogs.shown[0]));
        // The row is refused as a whole: the new name is fine by itself, yet it is not written
        // without the number.
        QCOMPARE(Operators::stored(), kInitial);
        // Still pending: corrected, it is written on "保存".
        QCOMPARE(o.model->value(2, QStringLiteral("mc")).toString(), QStringLiteral("王五五"));
        // 9 is free, so the corrected number and the name still pending from before are written
        // together.
        o.edit(2, 1, QStringLiteral("9"));
        o.dialogs.answers.enqueue(true);
        o.click("saveOperators");
        QCOMPARE(Operators::stored().last(), QStringLiteral("9|王五五|收银员"));
    }

    // The login trims the name typed: a name is stored trimmed, and an empty one is refused.
    void namesTypedInTheListAreTrimmed_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty message means that the name is accepted; stored is the last row by number after
        // the selection has left it.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces around") << " 王五五 "
                                       << ""
                                       << "7|王五五|收银员";
        QTest::newRow("ideographic space") << "\u3000王五五\t"
                                           << ""
                                           << "7|王五五|收银员";
        QTest::newRow("only spaces") << "   "
                                     << "操作员名称不能为空，修改未保存。"
                                     << "7|王五|收银员";
        QTest::newRow("empty") << ""
                               << "操作员名称不能为空，修改未保存。"
                               << "7|王五|收银员";
    }
    void namesTypedInTheListAreTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        Operators o;
        o.select(2);
        o.edit(2, 2, typed);
        o.select(0);
        QCOMPARE(o.dialogs.shown, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Operators::stored().last(), stored);
        // The refused names end here, since the login check below needs a name that was written.
        if (!message.isEmpty())
            return;
        QCOMPARE(o.listed().last(), stored);
        LoginWindow login;
        QSignalSpy loggedIn(&login, &LoginWindow::loggedIn);
        // The name is typed into the login with its spaces, to show that both sides trim alike.
        // The password is still 7, because a new name leaves it alone.
        login.findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(typed);
        login.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("7"));
        login.Image2Click();
        QCOMPARE(loggedIn.size(), 1);
    }

    void setPasswordOfTheSelectedOperator()
    {
        Operators o;
        o.select(2);
        // With nothing typed in the password box the click must pass without any message.
        o.click("setPassword");
        QCOMPARE(o.dialogs.shown, QStringList());
        o.find<QLineEdit>("selectedPassword")->setText(QStringLiteral(" 7777 "));
        o.click("setPassword");
        QCOMPARE(o.dialogs.shown, QStringList{QStringLiteral("王五用户的密码修改成功！")});
        QVERIFY(checkPassword(QStringLiteral("7777"), Operators::hashOf(7)));
        // Another operator's hash is checked too, so that an update reaching more than the
        // selected row would be caught.
        QVERIFY(checkPassword(QStringLiteral("4"), Operators::hashOf(4)));
    }

    void deleteAsksFirst()
    {
        Operators o;
        o.select(1);
        o.click("deleteOperator");
        QCOMPARE(o.dialogs.shown, QStringList{QStringLiteral("确认删除当前用户: 李四")});
        QCOMPARE(Operators::stored(), kInitial);
        o.dialogs.answers.enqueue(true);
        o.click("deleteOperator");
        QCOMPARE(Operators::stored(), (QStringList{QStringLiteral("1|张三|管理员"), QStringLiteral("7|王五|收银员")}));
        QCOMPARE(o.listed(), Operators::stored());
    }

    void emptyListButtonsDoNothing()
    {
        Operators o;
        TempStore::exec(QStringLiteral("DELETE FROM czy"));
        o.window.hide();
        o.window.show();
        // A password is typed so that the missing row, and not an empty box, is the reason why
        // nothing happens.
        o.find<QLineEdit>("selectedPassword")->setText(QStringLiteral("1"));
        o.click("setPassword");
        o.click("deleteOperator");
        QCOMPARE(o.dialogs.shown, QStringList());
    }

    // After the last administrator is gone no one could open the settings window again.
    void theLastAdministratorStays()
    {
        Operators o;
        // An answer is queued although no question is expected: it must still be in the queue
        // afterwards, which proves that nothing asked for it.
        o.dialogs.answers.enqueue(true);
        o.select(0);
        o.click("deleteOperator");
        // Refused at once: no one is asked to confirm a deletion that cannot happen.
        QCOMPARE(o.dialogs.shown, QStringList{QStringLiteral("不能删除最后一个管理员，否则无人能再进入系统设置。")});
        QCOMPARE(o.dialogs.answers.size(), 1);
        QCOMPARE(Operators::stored(), kInitial);
        QCOMPARE(o.listed(), kInitial);

        o.dialogs.clear();
        // The message below quotes this new name, so the refusal works with the pending row and
        // not with the stored one.
        o.edit(0, 2, QStringLiteral("张三丰"));
        o.edit(0, 3, QStringLiteral("经理"));
        o.select(1);
        QCOMPARE(o.dialogs.shown,
                 QStringList{QStringLiteral("“张三丰”是最后一个管理员，不能改为其他职务，否则无人能再进入系统设置。")});
        QCOMPARE(Operators::stored(), kInitial);
        // Only the offending cell is put back to 管理员; the new name stays in the row.
        QCOMPARE(o.model->value(0, QStringLiteral("zw")).toString(), QStringLiteral("管理员"));
        // The rest of the edit is still pending and lands on "保存".
        o.dialogs.answers.enqueue(true);
        o.click("saveOperators");
        QCOMPARE(Operators::stored().first(), QStringLiteral("1|张三丰|管理员"));
    }

    void anotherAdministratorCanBeDemotedOrDeleted()
    {
        Operators o;
        // The order matters: 李四 becomes administrator and is written by leaving row 1 before 张三
        // gives the role up. The other way round, 张三 would be the last one and refused.
        o.select(1);
        o.edit(1, 3, QStringLiteral("管理员"));
        o.select(0);
        o.edit(0, 3, QStringLiteral("收银员"));
        o.select(2);
        QCOMPARE(o.dialogs.shown, QStringList());
        QCOMPARE(Operators::stored(), (QStringList{QStringLiteral("1|张三|收银员"), QStringLiteral("4|李四|管理员"),
                                                   QStringLiteral("7|王五|收银员")}));
        // 李四 is now the only administrator, so the refusal meets him: it follows the role and not
        // the lowest number.
        o.select(1);
        o.dialogs.answers.enqueue(true);
        o.click("deleteOperator");
        QCOMPARE(o.dialogs.shown.last(), QStringLiteral("不能删除最后一个管理员，否则无人能再进入系统设置。"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(OperatorsTest)
#include "tst_operators.moc"
