/*
 * Drives the settings window through the object names of its widgets and checks the tabs it
 * offers, how the keyboard closes it and that a saved port takes effect. The first two tests build
 * the window by itself. The last one goes through ProgramWindows, so control runs from the till's
 * menu action to the settings window, and the port from there into the config and back to the
 * till's own field. Each test has its own temporary store.
 */
#include "app/program_windows.h"
#include "core/session.h"
#include "settings/settings_window.h"
#include "store/config_file.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/till_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace lb;
using lbtest::TempStore;

class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void frameAndTabs()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        SettingsWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("TForm5"));
        QCOMPARE(window.windowTitle(), QStringLiteral("系统设置"));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, (QStringList{QStringLiteral("打印设置"), QStringLiteral("操作员设置"), QStringLiteral("数据清理"),
                                      QStringLiteral("促销设置"), QStringLiteral("条码规则"), QStringLiteral("支付方式")}));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("restartNote"))->text(), QStringLiteral("修改后软件将重新启动"));
    }

    // Esc closes the window from any tab, without saving; Enter in a box presses no button.
    void escapeClosesFromEveryTab()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        SettingsWindow window;
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        for (int i = 0; i < tabs->count(); ++i) {
            // Esc hid the window on the pass before, so it is shown again for each tab, and it has
            // to be active before setFocus can give a box the keyboard.
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            tabs->setCurrentIndex(i);
            // Null on a tab without a line edit; Enter is then left out and Esc goes to the page
            // itself.
            QWidget *box = tabs->currentWidget()->findChild<QLineEdit *>();
            if (box) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
                QCOMPARE(dialogs.shown, QStringList());
            }
            QTest::keyClick(box ? box : tabs->currentWidget(), Qt::Key_Escape);
            QVERIFY2(!window.isVisible(), qPrintable(tabs->tabText(i)));
        }
    }

    // The program's own wiring: the till's menu opens this window, and the ports it shows
    // and saves reach the till.
    void theTillsMenuOpensItAndGetsThePorts()
    {
        TempStore home(false);
        lbtest::ScriptedDialogs dialogs;
        writeFirstRunConfigDefaults();
        ProgramWindows windows;
        session().currentOperator = QStringLiteral("admin");
        windows.till->show();
        QLineEdit *displayPort = windows.till->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        // COM1 is the value before anything is saved, so the COM4 found later shows that the save
        // below reached the till.
        QCOMPARE(displayPort->text(), QStringLiteral("COM1"));

        // Keeps the name and not the pointer, since the window is closed by the time the
        // comparison runs.
        QString opened;
        // Queued before the menu action is triggered, because trigger does not return while the
        // modal window is open.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            opened = modal ? modal->objectName() : QString();
            if (modal) {
                modal->findChild<QComboBox *>(QStringLiteral("displayPort"))->setCurrentText(QStringLiteral("COM4"));
                modal->findChild<QPushButton *>(QStringLiteral("savePrintSettings"))->click();
                modal->close();
            }
        });
        QTimer watchdog;
        // If a modal window is still open after five seconds, this closes it, so that trigger
        // returns and the test can fail instead of hanging. The timer repeats, so a second window
        // would be closed as well.
        watchdog.callOnTimeout([] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        watchdog.start(5000);
        windows.till->findChild<QAction *>(QStringLiteral("N1"))->trigger();
        QCOMPARE(opened, QStringLiteral("TForm5"));
        QCOMPARE(displayPort->text(), QStringLiteral("COM4"));
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("kxcom")), QStringLiteral("COM4"));
        windows.till->hide();
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "tst_settings_window.moc"
