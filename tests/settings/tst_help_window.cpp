/*
 * Checks the help window's fixed texts, the link that opens the supplier's web address, and the
 * label naming the data folder and the configuration file. Each test first makes a temporary store
 * and only then the window, whose controls are looked up by object name. For the link test the
 * process-wide handler for http is pointed at a recording object, so no browser starts.
 */
#include "settings/help_window.h"
#include "support/temp_store.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

// Stands in for the default browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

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
        QCOMPARE(title->font().pixelSize(), 16);
        QCOMPARE(help.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("澜柏软件力求简单实用"));
        const QStringList lines = help.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], QStringLiteral("快捷键说明："));
        QCOMPARE(lines[1], QStringLiteral("Enter 确认   + 数量加   - 数量减    * 改价    / 结算    ↑↓选择商品"));
        // The split keeps empty lines and the count of 10 includes them: index 3 is a blank line.
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[9], QStringLiteral("务器上更新后会同步更新本地商品信息（不修改你的售价）。"));
    }

    void linkOpensTheSuppliersAddress()
    {
        lbtest::TempStore home(false);
        QFile ini(home.home() + QStringLiteral("/install.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[supplier]\nweb=http://shop.example.test/help\n");
        // Closing flushes the text to disk, where the window built below has to find the address.
        ini.close();
        UrlCatcher browser;
        // The handler is called by its name through the meta-object, which is why open has to be a
        // slot taking one QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        lb::HelpWindow help;
        auto *link = help.findChild<QLabel *>(QStringLiteral("Label3"));
        QVERIFY(link->text().contains(QStringLiteral("更多信息请上网站查询： http://shop.example.test/help")));
        emit link->linkActivated(QStringLiteral("http://shop.example.test/help"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("http://shop.example.test/help"))});
        // The registration would outlast this function but browser does not, so it has to be
        // removed first.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    void saysWhereTheStoreAndTheConfigurationFileAre()
    {
        lbtest::TempStore home(false);
        lb::HelpWindow help;
        const QString places = help.findChild<QLabel *>(QStringLiteral("DataPlaces"))->text();
        QCOMPARE(places, QStringLiteral("数据文件夹：%1\n配置文件：%2").arg(home.home(), home.configPath()));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_help_window.moc"
