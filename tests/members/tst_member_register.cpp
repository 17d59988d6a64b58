/*
 * Works the member list of the member window as a user would: adding, searching, switching state,
 * deleting and editing, through widgets found by their object names. A test builds Members, puts
 * records in the store, opens the window, acts, and then compares the scripted dialogs, the
 * widgets and the hyxx table. Records and categories go in before open() because the window reads
 * them when it is shown; later ones need reopen(). Answers to questions are queued before the
 * click that asks them.
 */
#include "member_window_fixture.h"

#include "app/program_windows.h"
#include "core/password_hash.h"
#include "till/till_window.h"

#include <QAction>
#include <QTimer>

using lbtest::TempStore;
using memberstest::Members;
using memberstest::rows;

namespace {

const QString kCardTaken = QStringLiteral("您输入的会员卡号已经存在，请重新输入！");
// One message serves both an empty card and differing passwords, so the text alone does not tell
// which rule was broken.
const QString kCardOrPassword = QStringLiteral("卡号不能为空，两次输入的密码必须相同！");

int memberCount()
{
    return TempStore::scalar(QStringLiteral("SELECT count(*) FROM hyxx")).toInt();
}

// Gives the stored hash, not the password. Use lb::checkPassword to test a password against it.
QString storedPassword(const QString &card)
{
    return TempStore::scalar(QStringLiteral("SELECT mm FROM hyxx WHERE id = ?"), {card}).toString();
}

// Four members: two share a name, and one's phone is another's card number.
void addFourMembers()
{
    // The category has to exist, because saving a member whose category is not in the store is
    // refused.
    TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
    TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("13800000001"),
                         QStringLiteral("VIP"), QStringLiteral("100"), QStringLiteral("1"));
    // The state is passed just to reach the last argument, the points. 8002 is the one member with
    // points, so the points footer must read 12.5.
    TempStore::addMember(QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("13800000002"),
                         QStringLiteral("VIP"), QStringLiteral("20.5"), QString(), true, QStringLiteral("12.5"));
    TempStore::addMember(QStringLiteral("8003"), QStringLiteral("张三"), QStringLiteral("13800000003"),
                         QStringLiteral("VIP"), QStringLiteral("0"));
    TempStore::addMember(QStringLiteral("8004"), QStringLiteral("王五"), QStringLiteral("8001"), QStringLiteral("VIP"),
                         QStringLiteral("3"));
}

} // namespace

// Each test and each data row builds its own Members, so counts start from a known store and no
// message is left over from the test before.
class MemberRegisterTest : public QObject {
    Q_OBJECT

private slots:
    void theTillMenuOpensTheMemberWindow()
    {
        TempStore home(false);
        lbtest::ScriptedDialogs boxes;
        lb::ProgramWindows windows;
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("VIP"),
                             QStringLiteral("0"));
        QString opened;
        // -1 stands for "never looked", which differs from an empty list.
        int listed = -1;
        // trigger() does not return while the modal window is open. The look at it is therefore
        // scheduled first and runs inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // With no modal window open, both results keep their starting values and the
            // comparisons below fail.
            if (!modal)
                return;
            opened = modal->objectName() + u' ' + modal->windowTitle();
            listed = modal->findChild<lb::DataGrid *>(QStringLiteral("memberGrid"))->model()->recordCount();
            // Closing the window ends its event loop. Without this, trigger() would not return and
            // the test would hang.
            static_cast<QDialog *>(modal)->reject();
        });
        windows.till->findChild<QAction *>(QStringLiteral("N6"))->trigger();
        QCOMPARE(opened, QStringLiteral("TForm10 会员管理"));
        QCOMPARE(listed, 1);
    }

    void theListShowsMembersWithoutTheirPasswords()
    {
        Members m;
        addFourMembers();
        m.open();
        QCOMPARE(m.cards(), QStringList({"8001", "8002", "8003", "8004"}));
        // The case is ignored because SQL column names do not depend on it, so "MM" would be the
        // same column.
        QVERIFY(!m.list()->fields().contains(QStringLiteral("mm"), Qt::CaseInsensitive));
        QStringList captions;
        for (int c = 0; c < m.list()->columnCount(); ++c)
            captions << m.list()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, QStringList({"序号", "会员卡号", "姓名", "性别", "类别", "积分", "余额", "总消费", "状态", "期限",
                                        "电话", "生日"}));
        // Footer cells go by the place in the captions above, counted from 0. The stored values
        // add up to 100 + 20.5 + 0 + 3 = 123.5.
        auto *grid = m.find<lb::DataGrid>(QStringLiteral("memberGrid"));
        QCOMPARE(grid->footerText(2), QStringLiteral("4"));     // count under 姓名
        QCOMPARE(grid->footerText(5), QStringLiteral("12.5"));  // points
        QCOMPARE(grid->footerText(6), QStringLiteral("123.5")); // stored value
        QCOMPARE(grid->footerText(7), QStringLiteral("0"));     // total spending
    }

    void addingIsRefused_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        // This row breaks two rules at once: the message about the card must win over the one
        // about the passwords.
        QTest::newRow("card taken, passwords differ") << "8001"
                                                      << "1"
                                                      << "2"
                                                      << "0" << kCardTaken;
        // The blanks around the card are dropped before it is looked up, so " 8001 " does not slip
        // in as a new card.
        QTest::newRow("card taken, with blanks") << " 8001 "
                                                 << ""
                                                 << ""
                                                 << "0" << kCardTaken;
        QTest::newRow("empty card") << ""
                                    << ""
                                    << ""
                                    << "0" << kCardOrPassword;
        // Blanks alone count as an empty card.
        QTest::newRow("card of blanks") << "   "
                                        << ""
                                        << ""
                                        << "0" << kCardOrPassword;
        QTest::newRow("passwords differ") << "9001"
                                          << "12"
                                          << "13"
                                          << "0" << kCardOrPassword;
        QTest::newRow("points not a number") << "9001"
                                             << ""
                                             << ""
                                             << "abc" << QStringLiteral("积分必须是数字！");
        // 1e35 is a valid number, so the check for digits lets it through and the range check has
        // to catch it.
        QTest::newRow("points beyond range") << "9001"
                                             << ""
                                             << ""
                                             << "1e35" << QStringLiteral("积分超出范围（最大9999999.99）");
    }
    void addingIsRefused()
    {
        QFETCH(QString, card);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, points);
        QFETCH(QString, message);
        Members m;
        addFourMembers();
        m.open();
        m.type(QStringLiteral("cardEdit"), card);
        m.type(QStringLiteral("nameEdit"), QStringLiteral("赵六"));
        m.type(QStringLiteral("passwordEdit"), password);
        m.type(QStringLiteral("confirmEdit"), confirmation);
        m.type(QStringLiteral("pointsEdit"), points);
        m.click(QStringLiteral("addMemberButton"));
        // Exactly one message is expected, so a refusal must stop at the first broken rule.
        QCOMPARE(m.boxes.shown, QStringList{message});
        QCOMPARE(memberCount(), 4);
        // The boxes keep what was typed, blanks included, so that the entry can be corrected and
        // not typed anew.
        QCOMPARE(m.text(QStringLiteral("cardEdit")), card);
        QCOMPARE(m.text(QStringLiteral("nameEdit")), QStringLiteral("赵六"));
        QCOMPARE(m.text(QStringLiteral("pointsEdit")), points);
    }

    void addingAMember()
    {
        Members m;
        addFourMembers();
        // A second category lets the test choose one that is not preselected; with VIP alone, a
        // box that was ignored would go unnoticed.
        TempStore::addMemberCategory(QStringLiteral("金卡"), QStringLiteral("0.95"));
        m.open();
        QCOMPARE(m.find<QComboBox>(QStringLiteral("sexBox"))->currentText(), QStringLiteral("男"));
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->currentText(), QStringLiteral("VIP"));
        QCOMPARE(m.text(QStringLiteral("pointsEdit")), QStringLiteral("0"));
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("expiryEdit"))->date(), QDate(2099, 10, 10));
        m.type(QStringLiteral("cardEdit"), QStringLiteral(" 9001 "));
        m.type(QStringLiteral("nameEdit"), QStringLiteral(" 赵六 "));
        m.chooseText(QStringLiteral("sexBox"), QStringLiteral("女"));
        m.type(QStringLiteral("phoneEdit"), QStringLiteral(" 13900000009 "));
        m.chooseText(QStringLiteral("categoryBox"), QStringLiteral("金卡"));
        m.setDate(QStringLiteral("birthdayEdit"), QDate(1990, 5, 6));
        // The blanks are on one side only. The two passwords match just because both are trimmed
        // before they are compared, and the hash below is checked against "123" without blanks.
        m.type(QStringLiteral("passwordEdit"), QStringLiteral(" 123 "));
        m.type(QStringLiteral("confirmEdit"), QStringLiteral("123"));
        m.type(QStringLiteral("pointsEdit"), QStringLiteral("12.5"));
        m.click(QStringLiteral("addMemberButton"));
        QCOMPARE(m.boxes.shown, QStringList());
        // The joining date jrrq comes from the program's clock, dqrq from the untouched expiry
        // box. The points go to ye, while the stored value zhje starts at 0, and the new member is
        // active with zt=1.
        QCOMPARE(rows(QStringLiteral("SELECT id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, zhje FROM hyxx WHERE id = '9001'")),
                 QStringList{"id=9001 mc=赵六 xb=女 jb=金卡 dh=13900000009 sr=1990-05-06 jrrq=2014-07-24"
                             " dqrq=2099-10-10 zt=1 ye=12.5 zhje=0"});
        const QString hash = storedPassword(QStringLiteral("9001"));
        // An argon2id hash holds a random salt and differs each time it is made. Its prefix is
        // compared and the password checked, not the whole text.
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(lb::checkPassword(QStringLiteral("123"), hash));
        // Card, name, points, phone and both passwords are emptied; the rest stays for the next member.
        for (const char *box : {"cardEdit", "nameEdit", "pointsEdit", "phoneEdit", "passwordEdit", "confirmEdit"})
            QCOMPARE(m.text(QString::fromLatin1(box)), QString());
        QCOMPARE(m.find<QComboBox>(QStringLiteral("sexBox"))->currentText(), QStringLiteral("女"));
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("birthdayEdit"))->date(), QDate(1990, 5, 6));
        QCOMPARE(m.cards().last(), QStringLiteral("9001"));
        // After the list is read again the first record is current, not the new member at its end.
        QCOMPARE(m.list()->currentRecord(), 0);

        // The next one, the password boxes untouched: no password, not the one before.
        m.type(QStringLiteral("cardEdit"), QStringLiteral("9002"));
        m.click(QStringLiteral("addMemberButton"));
        QCOMPARE(m.boxes.shown, QStringList());
        // The points box was emptied by the first add and is stored as 0, so an empty box passes
        // where "abc" is refused. rows() writes NULL for a null, so "mm=" means an empty text.
        QCOMPARE(rows(QStringLiteral("SELECT ye, mm FROM hyxx WHERE id = '9002'")), QStringList{"ye=0 mm="});
        // An empty stored password accepts the empty password and refuses the one typed for the
        // member before.
        QVERIFY(lb::checkPassword(QString(), storedPassword(QStringLiteral("9002"))));
        QVERIFY(!lb::checkPassword(QStringLiteral("123"), storedPassword(QStringLiteral("9002"))));
    }

    void aMemberAddedWithoutABirthdayHasNone()
    {
        Members m;
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        m.open();
        // A QDateEdit holds some date even when it looks blank, so blankness is judged by the text
        // and not by date().
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("birthdayEdit"))->text().trimmed(), QString());
        m.type(QStringLiteral("cardEdit"), QStringLiteral("9001"));
        m.click(QStringLiteral("addMemberButton"));
        // The date behind the blank box must not reach the store: the column stays NULL and the
        // list shows an empty cell.
        QCOMPARE(rows(QStringLiteral("SELECT sr FROM hyxx WHERE id = '9001'")), QStringList{"sr=NULL"});
        QCOMPARE(m.column(QStringLiteral("memberGrid"), QStringLiteral("sr")), QStringList{QString()});
    }

    void enterMovesThroughTheAddBox_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Starting at the card, Enter leads to confirmEdit, then sexBox, phoneEdit and
        // addMemberButton. Name, password, category and points are not on that path, but each
        // leads back into it.
        QTest::newRow("card to confirmation") << "cardEdit"
                                              << "confirmEdit";
        QTest::newRow("name") << "nameEdit"
                              << "sexBox";
        QTest::newRow("password") << "passwordEdit"
                                  << "sexBox";
        QTest::newRow("confirmation") << "confirmEdit"
                                      << "sexBox";
        QTest::newRow("sex") << "sexBox"
                             << "phoneEdit";
        QTest::newRow("category") << "categoryBox"
                                  << "phoneEdit";
        QTest::newRow("phone") << "phoneEdit"
                               << "addMemberButton";
        QTest::newRow("points") << "pointsEdit"
                                << "addMemberButton";
    }
    void enterMovesThroughTheAddBox()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Members m;
        m.open();
        // Keyboard focus takes effect only in an active window; without the wait the key press
        // could miss the box.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.find<QWidget>(from)->setFocus();
        m.press(Qt::Key_Return);
        QCOMPARE(m.focused(), to);
        // A dialog can pass Enter on to its default button, so the count shows that moving along
        // adds no member.
        QCOMPARE(memberCount(), 0);
    }

    void enterOnTheButtonAdds()
    {
        Members m;
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        m.open();
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.type(QStringLiteral("cardEdit"), QStringLiteral("9001"));
        m.find<QWidget>(QStringLiteral("phoneEdit"))->setFocus();
        // The first Enter moves from the phone to the button, the second presses it.
        m.press(Qt::Key_Return);
        m.press(Qt::Key_Return);
        QCOMPARE(memberCount(), 1);
        // An add on both presses would show a message: the first add empties the card box, and an
        // empty card is refused.
        QCOMPARE(m.boxes.shown, QStringList());
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("empty lists all") << "" << QStringList{"8001", "8002", "8003", "8004"};
        QTest::newRow("card with blanks") << " 8002 " << QStringList{"8002"};
        QTest::newRow("name of two") << "张三" << QStringList{"8001", "8003"};
        // One text is compared with card, name and phone alike: 8001 is the first member's card
        // and the fourth member's phone.
        QTest::newRow("card and another's phone") << "8001" << QStringList{"8001", "8004"};
        QTest::newRow("phone") << "13800000003" << QStringList{"8003"};
        // Only a whole name matches, so the first character of a name finds nobody.
        QTest::newRow("part of a name") << "张" << QStringList{};
        // Put straight into the SQL text, this would make the condition true for every member.
        // Taken as a value it matches none.
        QTest::newRow("quote is text") << "' OR '1'='1" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, cards);
        Members m;
        addFourMembers();
        m.open();
        m.type(QStringLiteral("searchEdit"), text);
        m.click(QStringLiteral("searchButton"));
        QCOMPARE(m.cards(), cards);
    }

    void theSearchStaysUntilTheWindowIsShownAgain()
    {
        Members m;
        addFourMembers();
        m.open();
        // The Enter below goes to the widget with the focus, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.type(QStringLiteral("searchEdit"), QStringLiteral("张三"));
        m.press(Qt::Key_Return); // Enter in the search box searches too
        QCOMPARE(m.cards(), QStringList({"8001", "8003"}));
        // The second record is selected first, so that finding record 0 current afterwards shows
        // that the list was read again.
        m.select(QStringLiteral("memberGrid"), 1);
        m.click(QStringLiteral("stateButton")); // reloads with the same search
        QCOMPARE(m.cards(), QStringList({"8001", "8003"}));
        QCOMPARE(m.list()->currentRecord(), 0);
        m.reopen();
        QCOMPARE(m.cards(), QStringList({"8001", "8002", "8003", "8004"}));
    }

    void switchingStateTwiceGivesTheFirstStateBack()
    {
        Members m;
        addFourMembers();
        m.open();
        // Records count from 0, so 2 is 8003.
        m.select(QStringLiteral("memberGrid"), 2);
        m.click(QStringLiteral("stateButton"));
        QCOMPARE(rows(QStringLiteral("SELECT id FROM hyxx WHERE zt = 0")), QStringList{"id=8003"});
        QCOMPARE(m.column(QStringLiteral("memberGrid"), QStringLiteral("zt")), QStringList({"1", "1", "0", "1"}));
        // The click read the list again and made the first record current. Without selecting anew,
        // the second click would switch 8001.
        m.select(QStringLiteral("memberGrid"), 2);
        m.click(QStringLiteral("stateButton"));
        // A count of 4 shows both that 8003 is active again and that no other member was switched.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM hyxx WHERE zt = 1")), QStringList{"n=4"});
    }

    void deletingAsksFirstAndKeepsTheRecords()
    {
        Members m;
        addFourMembers();
        // One top-up and one points change of 8002, which have to outlive the member.
        TempStore::exec(QStringLiteral(
            "INSERT INTO czxf (hy, hyid, je, ss, zs, ye, rq) VALUES ('8002', '8002', 10, 10, 0, 30.5, '2014-07-20')"));
        TempStore::exec(
            QStringLiteral("INSERT INTO jfdf (hyid, hymc, jf, ye, rq) VALUES ('8002', '李四', 5, 17.5, '2014-07-20')"));
        m.open();
        m.select(QStringLiteral("memberGrid"), 1);
        // The first answer is no: the question is shown, but the member stays.
        m.boxes.answers.enqueue(false);
        m.click(QStringLiteral("deleteButton"));
        QCOMPARE(m.boxes.shown, QStringList{"确认删除当前记录?"});
        QCOMPARE(memberCount(), 4);
        // The second answer is yes. The selection is still on 8002, since refusing the question
        // did not read the list again.
        m.boxes.answers.enqueue(true);
        m.click(QStringLiteral("deleteButton"));
        QCOMPARE(m.cards(), QStringList({"8001", "8003", "8004"}));
        QCOMPARE(memberCount(), 3);
        // The history keeps its rows for 8002 although no member has that card any more.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM czxf WHERE hy = '8002'")).toInt(), 1);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM jfdf WHERE hyid = '8002'")).toInt(), 1);
    }

    void withAnEmptyListTheMemberActionsDoNothing()
    {
        Members m;
        addFourMembers();
        m.open();
        m.type(QStringLiteral("searchEdit"), QStringLiteral("nobody"));
        m.click(QStringLiteral("searchButton"));
        // A yes is waiting, so a delete without a current record would go through and not be
        // stopped by the question.
        m.boxes.answers.enqueue(true);
        for (const char *button : {"stateButton", "deleteButton", "editButton"})
            m.click(QString::fromLatin1(button));
        QCOMPARE(m.boxes.shown, QStringList());
        QVERIFY(!m.visible(QStringLiteral("editPanel")));
        // Four active members rule out a switched state and a deleted member in one check.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM hyxx WHERE zt = 1")), QStringList{"n=4"});
    }

    void editingWithoutANewPasswordKeepsIt()
    {
        Members m;
        addFourMembers();
        TempStore::addMemberCategory(QStringLiteral("金卡"), QStringLiteral("0.95"));
        // Both dates differ from what an untouched box holds, so finding them in the panel shows
        // that they were read from the record.
        TempStore::exec(QStringLiteral("UPDATE hyxx SET sr = '1980-01-02', dqrq = '2030-12-31' WHERE id = '8001'"));
        const QString before = storedPassword(QStringLiteral("8001"));
        m.open();
        m.doubleClick(QStringLiteral("memberGrid"), 0);
        QVERIFY(m.visible(QStringLiteral("editPanel")));
        QCOMPARE(m.text(QStringLiteral("editCard")), QStringLiteral("8001"));
        // The card tells which record is saved, so it can be read but not changed here.
        QVERIFY(m.edit(QStringLiteral("editCard"))->isReadOnly());
        QCOMPARE(m.text(QStringLiteral("editName")), QStringLiteral("张三"));
        QCOMPARE(m.text(QStringLiteral("editPhone")), QStringLiteral("13800000001"));
        QCOMPARE(m.find<QComboBox>(QStringLiteral("editCategory"))->currentText(), QStringLiteral("VIP"));
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("editBirthday"))->date(), QDate(1980, 1, 2));
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("editExpiry"))->date(), QDate(2030, 12, 31));
        // Only a hash is stored, so there is no password to show. An empty box on saving means
        // that the old one stays.
        QCOMPARE(m.text(QStringLiteral("editPassword")), QString());
        QCOMPARE(m.edit(QStringLiteral("editPassword"))->echoMode(), QLineEdit::Password);

        m.type(QStringLiteral("editName"), QStringLiteral("张三丰"));
        m.type(QStringLiteral("editPhone"), QStringLiteral("13700000000"));
        m.chooseText(QStringLiteral("editSex"), QStringLiteral("女"));
        m.chooseText(QStringLiteral("editCategory"), QStringLiteral("金卡"));
        m.setDate(QStringLiteral("editBirthday"), QDate(1981, 3, 4));
        m.setDate(QStringLiteral("editExpiry"), QDate(2031, 1, 1));
        m.click(QStringLiteral("editSave"));
        QVERIFY(!m.visible(QStringLiteral("editPanel")));
        QCOMPARE(rows(QStringLiteral("SELECT id, mc, xb, jb, dh, sr, dqrq FROM hyxx WHERE id = '8001'")),
                 QStringList{"id=8001 mc=张三丰 xb=女 jb=金卡 dh=13700000000 sr=1981-03-04 dqrq=2031-01-01"});
        // The hashes are compared as texts: hashing the same password again would give a new salt
        // and another text, so equality shows the column was left alone.
        QCOMPARE(storedPassword(QStringLiteral("8001")), before);
        QCOMPARE(m.column(QStringLiteral("memberGrid"), QStringLiteral("mc")).first(), QStringLiteral("张三丰"));
    }

    void editingWithANewPasswordReplacesIt()
    {
        Members m;
        addFourMembers();
        m.open();
        m.select(QStringLiteral("memberGrid"), 1);
        m.click(QStringLiteral("editButton"));
        QCOMPARE(m.text(QStringLiteral("editCard")), QStringLiteral("8002"));
        // The blanks are dropped before hashing, as in the add box.
        m.type(QStringLiteral("editPassword"), QStringLiteral(" 6688 "));
        m.click(QStringLiteral("editSave"));
        const QString hash = storedPassword(QStringLiteral("8002"));
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(lb::checkPassword(QStringLiteral("6688"), hash));
        // The other fields go through the same save and must come out as they were.
        QCOMPARE(rows(QStringLiteral("SELECT mc, dh FROM hyxx WHERE id = '8002'")), QStringList{"mc=李四 dh=13800000002"});
        // Shown again, the password box starts empty.
        m.click(QStringLiteral("editButton"));
        QCOMPARE(m.text(QStringLiteral("editPassword")), QString());
    }

    void editingAMemberWithoutABirthdayKeepsItEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        // A birthday can be missing in two ways, NULL or an empty text. A null QString stands for
        // the first and an empty one for the second.
        QTest::newRow("none") << QString();
        QTest::newRow("empty text") << QStringLiteral("");
    }
    void editingAMemberWithoutABirthdayKeepsItEmpty()
    {
        QFETCH(QString, stored);
        Members m;
        addFourMembers();
        // isNull() tells the two rows apart; isEmpty() would be true for both and the empty text
        // would not be tested.
        TempStore::exec(QStringLiteral("UPDATE hyxx SET sr = ? WHERE id = '8001'"),
                        {stored.isNull() ? QVariant() : QVariant(stored)});
        m.open();
        // Nothing is selected here: after opening, the first record, 8001, is current.
        m.click(QStringLiteral("editButton"));
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("editBirthday"))->text().trimmed(), QString());
        m.type(QStringLiteral("editName"), QStringLiteral("张三丰"));
        m.click(QStringLiteral("editSave"));
        // Saving writes NULL in both cases, so an empty text from an older record turns into NULL
        // and not into the date behind the blank box.
        QCOMPARE(rows(QStringLiteral("SELECT mc, sr FROM hyxx WHERE id = '8001'")), QStringList{"mc=张三丰 sr=NULL"});
        // A birthday set later is stored as set.
        m.click(QStringLiteral("editButton"));
        m.setDate(QStringLiteral("editBirthday"), QDate(1985, 2, 3));
        m.click(QStringLiteral("editSave"));
        QCOMPARE(rows(QStringLiteral("SELECT sr FROM hyxx WHERE id = '8001'")), QStringList{"sr=1985-02-03"});
    }

    void deleteBlanksABirthday()
    {
        Members m;
        addFourMembers();
        TempStore::exec(QStringLiteral("UPDATE hyxx SET sr = '1980-01-02' WHERE id = '8001'"));
        m.open();
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.click(QStringLiteral("editButton"));
        // The key has to reach the date box itself, so it gets the focus first, in a window that
        // is active.
        m.find<QWidget>(QStringLiteral("editBirthday"))->setFocus();
        m.press(Qt::Key_Delete);
        QCOMPARE(m.find<QDateEdit>(QStringLiteral("editBirthday"))->text().trimmed(), QString());
        m.click(QStringLiteral("editSave"));
        // The blank box replaces the stored 1980-01-02 with NULL: clearing a birthday is a change
        // like any other.
        QCOMPARE(rows(QStringLiteral("SELECT sr FROM hyxx WHERE id = '8001'")), QStringList{"sr=NULL"});
    }

    // A blank birthday box takes a typed date, as the calendar would give it.
    void aBirthdayIsTypedIntoABlankBox()
    {
        Members m;
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        m.open();
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        auto *birthday = m.find<QDateEdit>(QStringLiteral("birthdayEdit"));
        QCOMPARE(birthday->text().trimmed(), QString());
        birthday->setFocus();
        // Eight digits without separators: 1990 fills the year, 05 the month and 06 the day.
        QTest::keyClicks(birthday, QStringLiteral("19900506")); // each part moves on to the next when full
        QCOMPARE(birthday->date(), QDate(1990, 5, 6));
        m.type(QStringLiteral("cardEdit"), QStringLiteral("9001"));
        m.click(QStringLiteral("addMemberButton"));
        QCOMPARE(rows(QStringLiteral("SELECT sr FROM hyxx WHERE id = '9001'")), QStringList{"sr=1990-05-06"});
    }

    void theEditPanelFollowsTheSelection()
    {
        Members m;
        addFourMembers();
        m.open();
        m.click(QStringLiteral("editButton"));
        QCOMPARE(m.text(QStringLiteral("editCard")), QStringLiteral("8001"));
        // Another record is chosen while the panel is open, and the panel has to load it: 3 is
        // 8004.
        m.select(QStringLiteral("memberGrid"), 3);
        QCOMPARE(m.text(QStringLiteral("editCard")), QStringLiteral("8004"));
        QCOMPARE(m.text(QStringLiteral("editName")), QStringLiteral("王五"));
        // Saving without a change shows where the panel writes. Had it kept the first member's
        // fields, 8004 would now carry that member's name.
        m.click(QStringLiteral("editSave"));
        QCOMPARE(rows(QStringLiteral("SELECT mc FROM hyxx WHERE id = '8004'")), QStringList{"mc=王五"});
    }

    // A member is found at the till through the category: one the shop has not made is
    // refused, and the add box starts with a category the shop has.
    void aCategoryNotMadeIsRefused()
    {
        Members m;
        m.open();
        // With no category in the store the box still offers VIP, so the first add is refused
        // although nothing unusual was chosen.
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->currentText(), QStringLiteral("VIP"));
        m.type(QStringLiteral("cardEdit"), QStringLiteral("9001"));
        m.click(QStringLiteral("addMemberButton"));
        QCOMPARE(m.boxes.shown, QStringList{QStringLiteral("会员类别“VIP”不存在，请先在“设置”中增加该类别。")});
        QCOMPARE(memberCount(), 0);

        // Now the store has one category and it is not VIP, so the box has to start with it after
        // the window is shown again.
        TempStore::addMemberCategory(QStringLiteral("金卡"), QStringLiteral("0.9"));
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("金卡"),
                             QStringLiteral("0"));
        m.reopen();
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->currentText(), QStringLiteral("金卡"));
        // The earlier refusal is still in the list of shown messages and would spoil the
        // comparison below.
        m.boxes.clear();
        m.doubleClick(QStringLiteral("memberGrid"), 0);
        // This category is not in the store, so saving an edit must be refused just as adding was.
        m.chooseText(QStringLiteral("editCategory"), QStringLiteral("银卡"));
        m.click(QStringLiteral("editSave"));
        QCOMPARE(m.boxes.shown, QStringList{QStringLiteral("会员类别“银卡”不存在，请先在“设置”中增加该类别。")});
        // The refused save leaves the stored category as it was.
        QCOMPARE(rows(QStringLiteral("SELECT jb FROM hyxx WHERE id = '8001'")), QStringList{"jb=金卡"});
    }

    void categoriesAreOfferedEachOnceInTableOrder()
    {
        Members m;
        // The category names hold Chinese characters and need fromUtf8; the widget names below are
        // plain ASCII, for which fromLatin1 will do.
        for (const char *name : {"VIP", "金卡", "银卡"})
            TempStore::addMemberCategory(QString::fromUtf8(name), QStringLiteral("0.9"));
        m.open();
        // Both boxes, for adding and for editing, must offer the same list in the order the
        // categories were added.
        for (const char *box : {"categoryBox", "editCategory"}) {
            auto *categories = m.find<QComboBox>(QString::fromLatin1(box));
            QStringList items;
            for (int i = 0; i < categories->count(); ++i)
                items << categories->itemText(i);
            QCOMPARE(items, QStringList({"VIP", "金卡", "银卡"}));
        }
        // Read when the window is shown: a new category appears the next time.
        TempStore::addMemberCategory(QStringLiteral("钻石卡"), QStringLiteral("0.8"));
        // The open window does not follow the store: the count stays 3 until reopen() reads the
        // categories again.
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->count(), 3);
        m.reopen();
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->count(), 4);
        QCOMPARE(m.find<QComboBox>(QStringLiteral("categoryBox"))->currentText(), QStringLiteral("VIP"));
    }

    void panelsLeftOpenStayOpen()
    {
        Members m;
        addFourMembers();
        m.open();
        // On the first showing the five panels are closed, so those seen later were opened by the
        // clicks below.
        for (const char *panel : {"editPanel", "topUpPanel", "exchangePanel", "pointsPanel", "categoryPanel"})
            QVERIFY(!m.visible(QString::fromLatin1(panel)));
        m.click(QStringLiteral("showTopUpButton"));
        m.click(QStringLiteral("showExchangeButton"));
        // Closing and showing the window again resets the search but not the panels.
        m.reopen();
        QVERIFY(m.visible(QStringLiteral("topUpPanel")));
        QVERIFY(m.visible(QStringLiteral("exchangePanel")));
        // This panel was not opened before, so showing the window again must not open it either.
        QVERIFY(!m.visible(QStringLiteral("editPanel")));
    }
};

QTEST_MAIN(MemberRegisterTest)
#include "tst_member_register.moc"
