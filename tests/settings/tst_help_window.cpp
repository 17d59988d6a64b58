/*
 * Checks what the help window says and does: its fixed texts, its key and task headings, its
 * supplier link and the paths it prints. Each test builds a temporary store first and the window
 * after it, then finds widgets by object name and reads them. The link test routes the address to
 * a catcher object in place of the desktop.
 */
#include "settings/help_window.h"
#include "support/temp_store.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <algorithm>

// Stands in for the default browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

namespace {

// The help text's lines as the text area holds them.
QStringList lines(const lb::HelpWindow &help)
{
    // Wrapping on screen adds no newline to toPlainText, so a long paragraph stays one entry.
    return help.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText().split(u'\n');
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void textsSizeAndColours()
    {
        lbtest::TempStore home(false);
        lb::HelpWindow help;
        QCOMPARE(help.objectName(), QStringLiteral("TForm6"));
        QCOMPARE(help.windowTitle(), QStringLiteral("帮助指南"));
        QCOMPARE(help.size(), QSize(540, 410));
        auto *title = help.findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(title->text(), QStringLiteral("首款不用打字的超市收银系统"));
        QVERIFY(title->font().bold());
        // pixelSize is -1 for a font set in points, so this also holds the title to a size in
        // pixels.
        QCOMPARE(title->font().pixelSize(), 16);
        QCOMPARE(help.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("澜柏软件力求简单实用"));
        QCOMPARE(lines(help).first(), QStringLiteral("快捷键说明："));
    }

    // The keys as the till and the checkout take them, and the tasks of the back office.
    void helpTellsWhatTheProgramDoes_data()
    {
        QTest::addColumn<QString>("line");
        // The wide space after each key is part of the match: a line where other text follows "F5"
        // directly does not count.
        for (const char *key : {"Enter　", "+　", "-　", "*　", "/　", "Insert　", "↑↓　", "Delete　", "F5　", "F6　",
                                "F7　", "F8　", "Esc　"})
            QTest::newRow(key) << QString::fromUtf8(key);
        QTest::newRow("checkout") << "结算窗口：";
        QTest::newRow("new products") << "软件使用流程：";
        QTest::newRow("handover") << "交班：";
        QTest::newRow("reports") << "单据查询：";
        QTest::newRow("charts") << "销售图表：";
        QTest::newRow("import") << "导入：";
        QTest::newRow("stock") << "库存：";
        QTest::newRow("backup") << "备份：";
        QTest::newRow("shop server") << "商店服务器：";
        QTest::newRow("roles") << "权限：";
    }
    void helpTellsWhatTheProgramDoes()
    {
        QFETCH(QString, line);
        lbtest::TempStore home(false);
        lb::HelpWindow help;
        const QStringList shown = lines(help);
        // Only the start of a line is compared, so the wording after a key or heading can change
        // freely.
        QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](const QString &l) { return l.startsWith(line); }),
                 qPrintable(line));
    }

    void helpIsTrueOfThisProgram()
    {
        lbtest::TempStore home(false);
        lb::HelpWindow help;
        // The till sells without the network.
        const QString text = lines(help).join(u'\n');
        QVERIFY(text.contains(QStringLiteral("不需要连网")));
        QVERIFY(!text.contains(QStringLiteral("需连上网络")));
        // No line starts with a comma left over from breaking a sentence.
        for (const QString &line : lines(help))
            QVERIFY2(!line.startsWith(u'，'), qPrintable(line));
    }

    void linkOpensTheSuppliersAddress()
    {
        lbtest::TempStore home(false);
        // Written and closed before the window is built, so the address is on disk whenever the
        // window reads it.
        QFile ini(home.home() + QStringLiteral("/install.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[supplier]\nweb=http://shop.example.test/help\n");
        ini.close();
        UrlCatcher browser;
        // Qt calls the handler by slot name, so "open" has to match a slot of UrlCatcher.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        lb::HelpWindow help;
        auto *link = help.findChild<QLabel *>(QStringLiteral("Label3"));
        QVERIFY(link->text().contains(QStringLiteral("更多信息请上网站查询： http://shop.example.test/help")));
        // Emitting the signal stands in for a click, which would need the link's place on screen.
        emit link->linkActivated(QStringLiteral("http://shop.example.test/help"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("http://shop.example.test/help"))});
        // The registration is global while browser is local to this test, so it is taken off
        // before browser goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    void saysWhereTheStoreTheConfigurationFileAndTheLogAre()
    {
        lbtest::TempStore home(false);
        lb::HelpWindow help;
        const QString places = help.findChild<QLabel *>(QStringLiteral("DataPlaces"))->text();
        // %1 stands twice and both places take the store folder: with /tmp/a the log is
        // /tmp/a/lbpos.log.
        QCOMPARE(places,
                 QStringLiteral("数据文件夹：%1\n配置文件：%2\n运行日志：%1/lbpos.log").arg(home.home(), home.configPath()));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_help_window.moc"
