#include "app/program_windows.h"
#include "catalogue/new_product_dialog.h"
#include "checkout/checkout_dialog.h"
#include "core/install_settings.h"
#include "core/program_log.h"
#include "core/qt_translation.h"
#include "login/login_window.h"
#include "settings/help_window.h"
#include "settings/settings_window.h"
#include "stock/stock_window.h"
#include "suppliers/supplier_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "support/visible_texts.h"
#include "till/till_window.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Latin texts that belong on the screens: the ports' names, the "导出xls" buttons, the
// member category "VIP", the version in the till's title and the sale number ("XS" and
// its digits); the Delete and function keys by the names on their caps; and data of the installation: the
// default operator's name, typed at the first login, the supplier's web address, and the
// program's folders and log shown in the help window.
QStringList allowedPatterns()
{
    const InstallSettings install = readInstallSettings();
    return {QStringLiteral("COM[1-4]"),
            QStringLiteral("xls"),
            QStringLiteral("VIP"),
            QStringLiteral("V2014"),
            QStringLiteral("XS[0-9]{14,}"),
            QStringLiteral("Delete"),
            QStringLiteral("F[1-9]"),
            QRegularExpression::escape(install.defaultOperatorName),
            QRegularExpression::escape(install.supplierWebAddress),
            QRegularExpression::escape(lb::configFilePath()),
            QRegularExpression::escape(lb::programLogPath()),
            QRegularExpression::escape(lb::homeFolder())};
}

QWidget *windowNamed(const ProgramWindows &windows, const QString &name)
{
    const QList<std::pair<QString, QWidget *>> all{{QStringLiteral("login"), windows.login.get()},
                                                   {QStringLiteral("till"), windows.till.get()},
                                                   {QStringLiteral("members"), windows.members.get()},
                                                   {QStringLiteral("suppliers"), windows.suppliers.get()},
                                                   {QStringLiteral("stock"), windows.stock.get()},
                                                   {QStringLiteral("reports"), windows.reports.get()},
                                                   {QStringLiteral("settings"), windows.settings.get()},
                                                   {QStringLiteral("help"), windows.help.get()},
                                                   {QStringLiteral("checkout"), windows.checkout.get()},
                                                   {QStringLiteral("new product"), windows.newProduct.get()}};
    for (const auto &[windowName, window] : all)
        if (windowName == name)
            return window;
    return nullptr;
}

// Brings the tab that holds `widget` to the front in every tab widget around it.
void reveal(QWidget *widget)
{
    for (QWidget *page = widget; page && page->parentWidget(); page = page->parentWidget())
        if (qobject_cast<QStackedWidget *>(page->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(page);
}

// The texts of the window on each of its tabs in turn.
QStringList textsOfEveryTab(QWidget *window)
{
    QStringList texts = lbtest::visibleTexts(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        reveal(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            texts << lbtest::visibleTexts(window);
        }
    }
    texts.removeDuplicates();
    return texts;
}

} // namespace

class VisibleTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program starts: Qt's own texts (calendar, context menus) in Chinese too.
        QVERIFY(installQtChineseTexts());
    }

    void onlyChineseOnEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name :
             {"login", "till", "members", "suppliers", "stock", "reports", "settings", "help", "checkout", "new product"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void onlyChineseOnEveryWindow()
    {
        QFETCH(QString, window);
        TempStore home(false);
        lbtest::ScriptedDialogs dialogs;
        ProgramWindows windows;
        QWidget *shown = windowNamed(windows, window);
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QStringList texts = textsOfEveryTab(shown);
        QVERIFY2(!texts.isEmpty(), "the window shows its texts");
        // A box shown meanwhile begins in Chinese too (a technical text may follow below).
        QStringList boxes;
        for (const QString &text : dialogs.shown)
            boxes << QStringLiteral("box: ") + text.section(u'\n', 0, 0);
        const QStringList latin = lbtest::textsWithLatinLetters(texts + boxes, allowedPatterns());
        QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("\n") + latin.join(u'\n')));
        shown->hide();
    }
};

QTEST_MAIN(VisibleTextsTest)
#include "tst_visible_texts.moc"
