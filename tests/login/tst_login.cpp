/*
 * Checks signing in from the typed name and password to the menu entries that the operator's role
 * leaves enabled. Most tests build a Login, which sets up a temporary store with three accounts,
 * scripted dialogs and a shown login window, then read the outcome from the loggedIn signal,
 * session().currentOperator and the recorded dialog texts. One test calls authenticateOperator
 * directly to see which hash it checks, and the last two build ProgramWindows to follow the
 * program's own start-up. The session outlives a single test, so the operator is cleared before a
 * login whose result is compared with it.
 */
#include "app/program_windows.h"
#include "catalogue/new_product_dialog.h"
#include "checkout/checkout_dialog.h"
#include "core/session.h"
#include "login/login_window.h"
#include "login/operator_login.h"
#include "settings/help_window.h"
#include "settings/settings_window.h"
#include "stock/stock_window.h"
#include "store/config_file.h"
#include "store/store.h"
#include "suppliers/supplier_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/till_window.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <sodium.h>

using namespace lb;
using lbtest::TempStore;

class LoginTest : public QObject {
    Q_OBJECT

    struct Login {
        // The order of these members matters: the store exists before the window is built and is
        // destroyed after it, and the spy comes last because it needs a finished window to connect
        // to.
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        LoginWindow window;
        QSignalSpy loggedIn{&window, &LoginWindow::loggedIn};

        Login()
        {
            // An operator left by an earlier test could make a failed login look successful. The
            // admin account is not added below, yet tests log in with it, so a fresh store has to
            // provide it by the time the window is up.
            session().currentOperator.clear();
            TempStore::addOperator(2, QStringLiteral("收银甲"), QStringLiteral("收银员"), QStringLiteral("111"));
            TempStore::addOperator(3, QStringLiteral("经理乙"), QStringLiteral("经理"), QStringLiteral("222"));
            TempStore::addOperator(4, QStringLiteral("会计丙"), QStringLiteral("会计"), QStringLiteral("333"));
            window.show();
        }
        // The fields are looked up by object name, so Edit4 (the name) and Edit3 (the password)
        // must keep those names; findChild returns null for an unknown one.
        QLineEdit *name() { return window.findChild<QLineEdit *>(QStringLiteral("Edit4")); }
        QLineEdit *password() { return window.findChild<QLineEdit *>(QStringLiteral("Edit3")); }
        void typeChinese(QLineEdit *field, const QString &text)
        {
            // Chinese text reaches a field as a commit from an input method, not as key presses,
            // so the test sends that event itself. sendEvent delivers it at once, which is why the
            // event can live on the stack.
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(field, &event);
        }
        // Fills in both fields as a user would: Return in the name field moves on to the password,
        // Return there submits. The key events are handled before keyClick returns, so callers can
        // check the outcome right away.
        void logIn(const QString &user, const QString &pass)
        {
            name()->clear();
            password()->clear();
            typeChinese(name(), user);
            QTest::keyClick(name(), Qt::Key_Return);
            // A widget has focus only in the active window, so the check is waived where the
            // platform never activates it. A failure here leaves only this helper; the calling
            // test runs on.
            QVERIFY(password()->hasFocus() || !window.isActiveWindow());
            QTest::keyClicks(password(), pass);
            QTest::keyClick(password(), Qt::Key_Return);
        }
    };

private slots:
    void rolesCutTheMenu_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("reports");
        // The flags tell whether N1 (settings) and N2 (reports) stay enabled. The cashier loses
        // both and the manager only N1, while a role with no rule of its own, here 会计, keeps both
        // like the administrator.
        QTest::newRow("administrator") << "admin"
                                       << "admin" << true << true;
        QTest::newRow("cashier") << "收银甲"
                                 << "111" << false << false;
        QTest::newRow("manager") << "经理乙"
                                 << "222" << false << true;
        QTest::newRow("other role") << "会计丙"
                                    << "333" << true << true;
    }
    void rolesCutTheMenu()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, settings);
        QFETCH(bool, reports);
        Login login;
        // Blanks around the name must not matter: "  admin " has to log in, and the session must
        // then hold "admin" without them.
        login.logIn(QStringLiteral("  ") + user + QStringLiteral(" "), password);
        QCOMPARE(login.loggedIn.size(), 1);
        QCOMPARE(session().currentOperator, user);
        QVERIFY(login.dialogs.shown.isEmpty());
        TillWindow till;
        // The signal's first argument is the role. It is handed over by hand because this till is
        // not connected to the login window; the size check above guarantees that there is an
        // emission to read.
        till.applyRole(login.loggedIn.first().first().toString());
        QCOMPARE(till.findChild<QAction *>(QStringLiteral("N1"))->isEnabled(), settings);
        QCOMPARE(till.findChild<QAction *>(QStringLiteral("N2"))->isEnabled(), reports);
        for (const char *other : {"N5", "N6", "N3", "N4"})
            QVERIFY(till.findChild<QAction *>(QLatin1String(other))->isEnabled());
    }

    void wrongNameOrPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "admin"
                                        << "admix";
        QTest::newRow("no such operator") << "nobody"
                                          << "admin";
        QTest::newRow("empty") << ""
                               << "";
    }
    void wrongNameOrPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        Login login;
        login.logIn(user, password);
        QCOMPARE(login.loggedIn.size(), 0);
        // The same words for all three rows, so the message does not reveal whether the name or
        // the password was wrong. What was typed stays in the fields for correcting.
        QCOMPARE(login.dialogs.shown, QStringList{"用户名或密码有误，请重新输入！"});
        QCOMPARE(login.name()->text(), user);
        QCOMPARE(login.password()->text(), password);
        QVERIFY(login.window.isVisible());
    }

    void windowAndFirstRunDefaults()
    {
        Login login;
        QCOMPARE(login.window.windowTitle(), QStringLiteral("澜柏超市收银系统用户登录"));
        QCOMPARE(login.window.size(), QSize(772, 532));
        QCOMPARE(login.password()->echoMode(), QLineEdit::Password);
        QVERIFY(login.window.findChild<QLabel *>(QStringLiteral("Label1"))->text().contains(QStringLiteral("admin")));
        QVERIFY(configFileExists());
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("kxcom")), QStringLiteral("COM1"));
        // Waiting for the catalogue: the animation, no hot spot; afterwards the other way round.
        QVERIFY(!login.window.findChild<QWidget *>(QStringLiteral("Image2"))->isVisible());
        QVERIFY(login.window.findChild<QWidget *>(QStringLiteral("Image3"))->isVisible());
        // Called directly instead of waiting for the timer. The isVisible() checks around it also
        // depend on the window being shown, which Login's constructor has done.
        login.window.Timer1Timer();
        QVERIFY(login.window.findChild<QWidget *>(QStringLiteral("Image2"))->isVisible());
        QVERIFY(!login.window.findChild<QWidget *>(QStringLiteral("Image3"))->isVisible());
        // No catalogue configured: flag "N", silently.
        QCOMPARE(session().catalogueFlag, QStringLiteral("N"));
        QVERIFY(login.dialogs.shown.isEmpty());
    }

    void escapeAsksBeforeQuitting()
    {
        Login login;
        // No answer is queued for this first question, and the window stays open. The second
        // Escape goes to the other field, with its yes queued beforehand because the question is
        // answered while the key is being handled.
        QTest::keyClick(login.name(), Qt::Key_Escape);
        QCOMPARE(login.dialogs.shown, QStringList{"确认退出收银系统吗?"});
        QVERIFY(login.window.isVisible());
        login.dialogs.answers.enqueue(true);
        QTest::keyClick(login.password(), Qt::Key_Escape);
        QVERIFY(!login.window.isVisible());
    }

    void anEmptyStoredPasswordNeverLetsAnyoneIn()
    {
        Login login;
        // Stored and typed password are both empty here, so a plain comparison of the two would
        // let this administrator in.
        TempStore::exec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (9, 'nohash', '管理员', '')"));
        login.logIn(QStringLiteral("nohash"), QString());
        QCOMPARE(login.loggedIn.size(), 0);
        QCOMPARE(login.dialogs.shown, QStringList{"用户名或密码有误，请重新输入！"});
    }

    // A store that fails while the accounts are read says so; it is no wrong password.
    void aStoreReadErrorIsShownAsSuch()
    {
        Login login;
        TempStore::addOperator(5, QStringLiteral("双名"), QStringLiteral("收银员"), QStringLiteral("555"));
        TempStore::addOperator(6, QStringLiteral("双名"), QStringLiteral("收银员"), QStringLiteral("666"));
        // The second account's row fails as it is read, after the first one was checked.
        TempStore::exec(QStringLiteral("ALTER TABLE czy RENAME TO czy_rows"));
        // A view takes over the table's name, which is why the table is renamed first. For id 6,
        // json() gets 双名{ and raises an SQLite error because that is not valid JSON; other rows
        // yield their stored mm.
        TempStore::exec(QStringLiteral("CREATE VIEW czy AS SELECT id, mc, zw,"
                                       " CASE WHEN id = 6 THEN json(mc || '{') ELSE mm END AS mm FROM czy_rows"));
        // 666 belongs to id 6, so the account with id 5 does not match and the search has to go on
        // to the failing row. With 555 the login could succeed before reaching it.
        login.logIn(QStringLiteral("双名"), QStringLiteral("666"));
        QCOMPARE(login.loggedIn.size(), 0);
        QCOMPARE(login.dialogs.shown.size(), 1);
        QVERIFY2(login.dialogs.shown[0] != QStringLiteral("用户名或密码有误，请重新输入！"),
                 qPrintable(login.dialogs.shown[0]));
        QCOMPARE(login.password()->text(), QStringLiteral("666"));
    }

    // Every refused login checks one hash, so that the time of the answer tells no names:
    // without an account to check, a hash made at the program's own limits stands in.
    void everyRefusalChecksAHash_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("standIn");
        QTest::newRow("no such operator") << "nobody"
                                          << "111" << true;
        QTest::newRow("empty name") << ""
                                    << "" << true;
        QTest::newRow("no stored password") << "nohash"
                                            << "" << true;
        QTest::newRow("wrong password") << "收银甲"
                                        << "999" << false;
    }
    void everyRefusalChecksAHash()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, standIn);
        TempStore home;
        TempStore::addOperator(2, QStringLiteral("收银甲"), QStringLiteral("收银员"), QStringLiteral("111"));
        TempStore::exec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (9, 'nohash', '管理员', '')"));
        QStringList checked;
        // Records each hash and passes it on to the real checkPassword, so the outcome is the same
        // as without the recording.
        const auto role = authenticateOperator(user, password, [&](const QString &typed, const QString &hash) {
            checked << hash;
            return checkPassword(typed, hash);
        });
        QVERIFY(!role);
        QCOMPARE(checked.size(), 1);
        const QByteArray hash = checked[0].toLatin1();
        // For the wrong password, the hash checked must be the one stored for id 2 (standIn false,
        // so equality is expected). In the other rows it must be a different one.
        QCOMPARE(hash == TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE id = 2")).toByteArray(), !standIn);
        // crypto_pwhash_str_needs_rehash returns 0 only for a valid hash with exactly these
        // limits; it gives 1 for other limits and -1 for a malformed string.
        if (standIn) // a well-formed hash at the limits the program stores passwords with
            QCOMPARE(crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                    crypto_pwhash_MEMLIMIT_INTERACTIVE),
                     0);
    }

    void closingTheLoginWindowByItsTitleBarEndsTheProgram()
    {
        Login login;
        // The close is queued so that it happens once exec() is running; a quit requested before
        // that would have no effect.
        QTimer::singleShot(0, &login.window, [&] { login.window.close(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // If closing does not end the event loop, this ends it after five seconds with code 99, so
        // the test fails instead of hanging.
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(login.dialogs.shown.isEmpty());
    }

    // The program's own start-up: the login window, then the till for the role.
    void loggingInShowsTheTillForTheRole()
    {
        // With false the store is left for ProgramWindows to open, so the operator can be added
        // only after the windows exist.
        TempStore home(false);
        lbtest::ScriptedDialogs dialogs;
        session().currentOperator.clear();
        ProgramWindows windows;
        TempStore::addOperator(2, QStringLiteral("收银甲"), QStringLiteral("收银员"), QStringLiteral("111"));
        windows.login->show();
        // Each starts at the opposite of what is expected, so the checks below fail if the timer's
        // function never runs.
        bool tillShown = false, loginHidden = false, settingsEnabled = true, reportsEnabled = true;
        QString operatorText;
        // Queued ahead of the login because the final Return comes back only once the till is
        // closed. The function notes the state while the till is up, then closes it to let that
        // key press return.
        QTimer::singleShot(0, windows.till.get(), [&] {
            tillShown = windows.till->isVisible();
            loginHidden = !windows.login->isVisible();
            settingsEnabled = windows.till->findChild<QAction *>(QStringLiteral("N1"))->isEnabled();
            reportsEnabled = windows.till->findChild<QAction *>(QStringLiteral("N2"))->isEnabled();
            operatorText = windows.till->findChild<QLabel *>(QStringLiteral("StatusPanel2"))->text();
            windows.till->close();
        });
        auto *name = windows.login->findChild<QLineEdit *>(QStringLiteral("Edit4"));
        auto *password = windows.login->findChild<QLineEdit *>(QStringLiteral("Edit3"));
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("收银甲"));
        QApplication::sendEvent(name, &typed);
        QTest::keyClicks(password, QStringLiteral("111"));
        QTest::keyClick(password, Qt::Key_Return); // returns when the till is closed
        QVERIFY(tillShown);
        QVERIFY(loginHidden);
        QVERIFY(!settingsEnabled);
        QVERIFY(!reportsEnabled);
        QCOMPARE(operatorText, QStringLiteral("操作员:收银甲"));
        QCOMPARE(session().currentOperator, QStringLiteral("收银甲"));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void theTenWindowsInTheirOrder()
    {
        TempStore home(false);
        lbtest::ScriptedDialogs dialogs;
        ProgramWindows windows;
        QCOMPARE(windows.login->objectName(), QStringLiteral("TForm7"));
        QCOMPARE(windows.till->objectName(), QStringLiteral("TForm1"));
        // These eight are told apart by caption, the login window and the till above by object
        // name. The captions are UTF-8 bytes, hence fromUtf8 in the comparison.
        const QList<QPair<QWidget *, const char *>> captions{{windows.members.get(), "会员管理"},
                                                             {windows.suppliers.get(), "供货商管理"},
                                                             {windows.stock.get(), "库存管理"},
                                                             {windows.reports.get(), "报表"},
                                                             {windows.settings.get(), "系统设置"},
                                                             {windows.help.get(), "帮助指南"},
                                                             {windows.checkout.get(), "商品结算"},
                                                             {windows.newProduct.get(), "增加新商品"}};
        for (const auto &[window, caption] : captions)
            QCOMPARE(window->windowTitle(), QString::fromUtf8(caption));
        // Creating the till opened (and so created) the store.
        QVERIFY(Store::isOpen());
        QVERIFY(QFile::exists(home.storePath()));
        QVERIFY(dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
