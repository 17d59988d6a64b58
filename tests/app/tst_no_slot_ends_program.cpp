// Every window of a run, on a store and a settings file that fail, driven through every
// button, menu entry and key it answers to: whatever fails is said, nothing ends the program.

#include "app/program_windows.h"
#include "catalogue/new_product_dialog.h"
#include "checkout/checkout_dialog.h"
#include "core/action_error.h"
#include "core/session.h"
#include "login/login_window.h"
#include "settings/help_window.h"
#include "settings/settings_window.h"
#include "stock/stock_window.h"
#include "store/store.h"
#include "suppliers/supplier_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/till_window.h"
#include "ui/data_grid.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <exception>

using lbtest::TempStore;

namespace {

// What the test was doing, for the report of a program that would have ended.
QByteArray &currentStep()
{
    static QByteArray step;
    return step;
}

QByteArray describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const lb::ActionError &e) {
        return "ActionError: " + e.text().toUtf8();
    } catch (const std::exception &e) {
        return QByteArray("exception: ") + e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

[[noreturn]] void reportTermination()
{
    const std::exception_ptr error = std::current_exception();
    std::fprintf(stderr, "FAIL! The program would have ended while %s (%s)\n", currentStep().constData(),
                 error ? describe(error).constData() : "no exception");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Answers every box so that the deeper paths run: Yes to each question but leaving the
// program, "1" to each input, a new file in the test's folder to each save dialog and
// the last file saved to each open dialog.
class AnswersEverything : public lbtest::ScriptedDialogs {
public:
    explicit AnswersEverything(QString folder) : folder_(std::move(folder)) {}

    bool confirm(const QString &text, const QString &title) override
    {
        ScriptedDialogs::confirm(text, title);
        return !text.contains(QStringLiteral("退出"));
    }
    bool input(const QString &title, const QString &prompt, QString &answer, bool masked) override
    {
        ScriptedDialogs::input(title, prompt, answer, masked);
        answer = QStringLiteral("1");
        return true;
    }
    QString saveFileName(const QString &title, const QString &defaultName, const QString &filter,
                         QString *selectedFilter) override
    {
        ScriptedDialogs::saveFileName(title, defaultName, filter, selectedFilter);
        lastSaved_ = QDir(folder_).filePath(QStringLiteral("saved-%1").arg(++saved_));
        return lastSaved_;
    }
    QString openFileName(const QString &title, const QString &filter) override
    {
        ScriptedDialogs::openFileName(title, filter);
        return lastSaved_;
    }

private:
    QString folder_;
    QString lastSaved_;
    int saved_ = 0;
};

QStringList storeTables()
{
    QStringList tables;
    QSqlQuery query =
        lb::Store::run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (query.next())
        tables << query.value(0).toString();
    return tables;
}

void refuseEveryWrite()
{
    for (const QString &table : storeTables())
        for (const char *change : {"INSERT", "UPDATE", "DELETE"})
            TempStore::exec(
                QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                    .arg(QLatin1String(change), table));
}

void dropEveryTable()
{
    for (const QString &table : storeTables())
        TempStore::exec(QStringLiteral("DROP TABLE %1").arg(table));
}

} // namespace

class NoSlotEndsProgramTest : public QObject {
    Q_OBJECT

    QStringList escaped_; // exceptions that came out of a control, by step
    QStringList modals_;  // real modal windows that came up (closed at once)

    // One user action; an exception coming out of it would have ended the program.
    void drive(const QString &step, const std::function<void()> &action)
    {
        currentStep() = step.toUtf8();
        try {
            action();
        } catch (...) {
            escaped_ << step + QStringLiteral(": ") + QString::fromUtf8(describe(std::current_exception()));
        }
    }

    // Every empty box gets "1": a card, product code, amount and password that exist.
    static void fillEmptyBoxes(QWidget *window)
    {
        for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
            if (box->isReadOnly() || !box->isEnabled() || qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
                continue;
            if (box->text().isEmpty())
                box->setText(QStringLiteral("1"));
        }
    }

    static void selectFirstRows(QWidget *window)
    {
        for (lb::DataGrid *grid : window->findChildren<lb::DataGrid *>()) {
            QTableView *view = grid->view();
            if (view->model() && view->model()->rowCount() > 0 && !view->currentIndex().isValid())
                view->setCurrentIndex(view->model()->index(0, 1));
        }
    }

    // Push and tool buttons in the order they were made, those that take rows away
    // last, so that the others still find a row to work on.
    static QList<QAbstractButton *> buttonsInOrder(QWidget *window)
    {
        QList<QAbstractButton *> first, last;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            // Qt's own buttons (the menu bar's overflow arrow, the tab bar's scrollers) are not the program's.
            if ((!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
                || button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QString text = button->text();
            const bool takesRows = text.contains(QStringLiteral("删除")) || text.contains(QStringLiteral("清"))
                                   || text.contains(QStringLiteral("恢复"));
            (takesRows ? last : first) << button;
        }
        return first + last;
    }

    // The page of a tab widget that holds the control is brought to the front.
    static void bringForward(QWidget *control)
    {
        for (QWidget *w = control; w && w->parentWidget(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
                if (tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
    }

    void driveWindow(const QString &name, QDialog *window)
    {
        drive(name + QStringLiteral(" shown"), [&] { window->show(); });
        QTest::qWait(10);
        for (QCheckBox *box : window->findChildren<QCheckBox *>())
            box->setChecked(true);
        for (QAbstractButton *button : buttonsInOrder(window)) {
            fillEmptyBoxes(window);
            selectFirstRows(window);
            bringForward(button);
            if (button->isEnabled())
                drive(name + QStringLiteral(" button ") + button->objectName() + u' ' + button->text(),
                      [button] { button->click(); });
        }
        for (QAction *action : window->findChildren<QAction *>())
            if (action->isEnabled() && !action->isSeparator() && !action->text().isEmpty())
                drive(name + QStringLiteral(" menu ") + action->text(), [action] { action->trigger(); });
        driveKeys(name, window);
        drive(name + QStringLiteral(" hidden"), [&] { window->hide(); });
    }

    // Enter in every box, the till's keys, the function keys, and Esc last (it closes).
    void driveKeys(const QString &name, QDialog *window)
    {
        if (!window->isVisible())
            window->show();
        fillEmptyBoxes(window);
        for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
            if (!box->isEnabled() || !window->isVisible())
                continue;
            bringForward(box);
            box->setFocus();
            drive(name + QStringLiteral(" Enter in ") + box->objectName(), [box] { QTest::keyClick(box, Qt::Key_Return); });
        }
        if (!window->isVisible())
            window->show();
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        for (char typed : {'+', '-', '*', '/'})
            drive(name + QStringLiteral(" key ") + QLatin1Char(typed), [&] { QTest::keyClick(target, typed); });
        const QList<Qt::Key> keys{Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Up,  Qt::Key_Down, Qt::Key_F1,    Qt::Key_F2,
                                  Qt::Key_F3,     Qt::Key_F4,     Qt::Key_F5,  Qt::Key_F6,   Qt::Key_F7,    Qt::Key_F8,
                                  Qt::Key_F9,     Qt::Key_F10,    Qt::Key_F11, Qt::Key_F12,  Qt::Key_Escape};
        for (Qt::Key key : keys) {
            target = window->focusWidget() ? window->focusWidget() : window;
            drive(name + QStringLiteral(" key %1").arg(QKeySequence(key).toString()), [&] { QTest::keyClick(target, key); });
        }
    }

private slots:
    void initTestCase() { std::set_terminate(reportTermination); }

    void everyWindowSurvivesFailures_data()
    {
        QTest::addColumn<QString>("store");       // works, refuses writes, or has lost its tables
        QTest::addColumn<bool>("configIsFolder"); // else its folder is missing
        QTest::newRow("store works, settings folder missing") << "works" << false;
        QTest::newRow("writes refused, settings path is a folder") << "refuses" << true;
        QTest::newRow("tables gone, settings folder missing") << "gone" << false;
    }
    void everyWindowSurvivesFailures()
    {
        QFETCH(QString, store);
        QFETCH(bool, configIsFolder);
        escaped_.clear();
        modals_.clear();
        TempStore home;
        // Something for each list to show, so that the actions on a chosen row run too.
        for (const char *card : {"1", "2", "3"})
            TempStore::addMember(QLatin1String(card), QStringLiteral("会员") + QLatin1String(card),
                                 QStringLiteral("1380000000") + QLatin1String(card), QStringLiteral("VIP"),
                                 QStringLiteral("20"));
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("苹果"), QStringLiteral("5"));
        TempStore::addOperator(2, QStringLiteral("收银员1"), QStringLiteral("收银员"), QStringLiteral("1"));
        TempStore::exec(QStringLiteral("INSERT INTO ghsxx (ghsmc, lxr) VALUES ('供货商1', '张三')"));
        lb::session().currentOperator = QStringLiteral("收银员1");

        const QString config =
            configIsFolder ? home.home() : QDir(home.home()).filePath(QStringLiteral("missing/config.ini"));
        qputenv("LBPOS_CONFIG", config.toUtf8());
        AnswersEverything boxes(home.home());

        lb::ProgramWindows windows;
        int restarts = 0;
        // A restart would start the program anew on the store: here the store is reopened.
        windows.settings->setRestart([&] {
            ++restarts;
            lb::Store::open(home.storePath());
        });
        if (store == QLatin1String("refuses"))
            refuseEveryWrite();
        else if (store == QLatin1String("gone"))
            dropEveryTable();

        // A real modal window (the till's menu opens the others with exec) is closed at
        // once, so that no control can hold the run.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [this] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                modals_ << modal->objectName();
                modal->reject();
            }
        });
        closer.start(20);

        const std::pair<const char *, QDialog *> order[] = {
            {"TForm7", windows.login.get()},      {"TForm1", windows.till.get()},  {"TForm10", windows.members.get()},
            {"TForm9", windows.suppliers.get()},  {"TForm8", windows.stock.get()}, {"TForm4", windows.reports.get()},
            {"TForm5", windows.settings.get()},   {"TForm6", windows.help.get()},  {"TForm2", windows.checkout.get()},
            {"TForm3", windows.newProduct.get()},
        };
        for (int pass = 1; pass <= 2; ++pass)
            for (const auto &[name, window] : order)
                driveWindow(QStringLiteral("%1 (pass %2)").arg(QLatin1String(name)).arg(pass), window);
        closer.stop();

        qInfo() << "boxes shown:" << boxes.shown.size() << "modal windows closed:" << modals_ << "restarts:" << restarts;
        QVERIFY2(escaped_.isEmpty(), qPrintable(escaped_.join(u'\n')));
        QVERIFY(!boxes.shown.isEmpty()); // the failures were said
    }
};

QTEST_MAIN(NoSlotEndsProgramTest)
#include "tst_no_slot_ends_program.moc"
