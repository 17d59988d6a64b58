/*
 * Tests the receipt, device port and password controls of the settings window together with the
 * places where their values end up: the configuration file, the prt table and the czy table. A
 * Settings fixture prepares file and row before it builds the window; a test then shows it, sets
 * controls by object name, clicks a button and compares bytes, rows and messages. Showing the
 * window reads everything again and emits devicePortsChanged, as saving does, so the tests that
 * count this signal take care when their spy starts. One test links the signal to a TillWindow to
 * see the new ports in use.
 */
#include "core/gbk.h"
#include "core/password_hash.h"
#include "core/session.h"
#include "devices/customer_display.h"
#include "settings/settings_window.h"
#include "store/config_file.h"
#include "store/store.h"
#include "support/cups_server.h"
#include "support/scripted_dialogs.h"
#include "support/socat_pair.h"
#include "support/temp_store.h"
#include "till/till_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace lb;
using lbtest::TempStore;

namespace {

// The settings window on a fresh store whose configuration file holds the first-run
// defaults and whose prt row holds no texts.
struct Settings {
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    // A pointer and not a plain member, because the window may be built only after the constructor
    // has prepared the file and the prt row.
    std::unique_ptr<SettingsWindow> window;

    Settings()
    {
        writeFirstRunConfigDefaults();
        // NULL and empty text mean different things here: a NULL leaves the window's own text in
        // place, while an empty text is shown as empty.
        TempStore::exec(QStringLiteral("UPDATE prt SET bt1 = NULL, bt2 = NULL, foot1 = NULL, foot2 = NULL"));
        // The window is not shown yet, so a test can still change the store or the file, or attach
        // a spy, before the first reading.
        window = std::make_unique<SettingsWindow>();
    }
    template <typename T> T *find(const char *name) const
    {
        T *child = window->findChild<T *>(QLatin1String(name));
        // Stops the whole run with the control's name, so that a wrong name is not met later as a
        // null pointer.
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QLineEdit *box(const char *name) const { return find<QLineEdit>(name); }
    QComboBox *list(const char *name) const { return find<QComboBox>(name); }
    void click(const char *name) const { find<QPushButton>(name)->click(); }
    // Hiding and showing the same window object is enough to make it read the file and prt again.
    void reopen()
    {
        window->hide();
        window->show();
    }
    QByteArray configBytes() const
    {
        QFile file(home.configPath());
        // An unreadable file gives a marker text, so it cannot be mistaken for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    static QStringList prtTexts()
    {
        // Adds four texts for each row, so a table without rows gives an empty list and a single
        // row gives four entries. NULL is written as <null> to keep it apart from an empty text.
        QSqlQuery q = Store::run(QStringLiteral("SELECT bt1, bt2, foot1, foot2 FROM prt"));
        QStringList texts;
        while (q.next())
            for (int i = 0; i < 4; ++i)
                texts << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return texts;
    }
};

// Every line ends in CR LF, the last one included: "a" and "b" give "a\r\nb\r\n", then encoded as
// GBK.
QByteArray gbkLines(const QStringList &lines)
{
    return toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Makes a file unchangeable even for root for as long as it lives.
struct ImmutableFile {
    QString path;
    // True only when the attribute was really set; the destructor then clears it and otherwise
    // leaves the file alone.
    bool made = false;
    explicit ImmutableFile(QString p) : path(std::move(p))
    {
        // execute() returns the exit code, or a negative number when the program cannot be started
        // or crashes, so a missing chattr counts as a failure as well.
        made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFile()
    {
        if (made)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
};

} // namespace

class PrintSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void savedAndReadBack()
    {
        Settings s;
        // Attached before the window is shown, because the first showing already announces the
        // ports read from the file.
        QSignalSpy ports(s.window.get(), &SettingsWindow::devicePortsChanged);
        s.window->show();
        // Texts without value keep the window's own; the file's values fill the rest.
        QCOMPARE(s.box("header1")->text(), QStringLiteral("生活超市"));
        QCOMPARE(s.box("header2")->text(), QString());
        QCOMPARE(s.box("footer1")->text(), QStringLiteral("欢迎光临！谢谢惠顾！"));
        QCOMPARE(s.list("displayPort")->currentText(), QStringLiteral("COM1"));
        QCOMPARE(s.list("scalePort")->currentText(), QStringLiteral("无"));
        QVERIFY(!s.find<QCheckBox>("printReceipt")->isChecked());
        QCOMPARE(ports.size(), 1);
        // Taking the entry empties the spy, so the count of 1 after the save belongs to the save
        // alone.
        QCOMPARE(ports.takeFirst(), (QVariantList{QStringLiteral("COM1"), QStringLiteral("无")}));

        s.find<QCheckBox>("printReceipt")->setChecked(true);
        s.list("printer")->setCurrentText(QStringLiteral("收银打印机"));
        s.box("header1")->setText(QStringLiteral(" 澜柏便利店 "));
        s.box("header2")->setText(QStringLiteral("电话：12345"));
        // A cleared footer must be stored as empty text. If it became NULL, the window's own
        // footer would come back at the next showing.
        s.box("footer1")->clear();
        s.box("footer2")->setText(QStringLiteral("多谢"));
        s.list("displayPort")->setCurrentText(QStringLiteral("COM3"));
        s.list("scalePort")->setCurrentText(QStringLiteral("/dev/ttyUSB0"));
        s.click("savePrintSettings");

        QCOMPARE(s.dialogs.shown, QStringList());
        QCOMPARE(ports.size(), 1);
        QCOMPARE(ports.takeFirst(), (QVariantList{QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0")}));
        // The file in GBK, keys rewritten where they stood; the texts untrimmed.
        QCOMPARE(s.configBytes().toHex(' '),
                 gbkLines({QStringLiteral("[set]"), QStringLiteral("kxcom=COM3"), QStringLiteral("jjcom=/dev/ttyUSB0"),
                           QStringLiteral("dayinji=收银打印机"), QStringLiteral("sfdy=-1")})
                     .toHex(' '));
        // An empty QString here stands for a stored empty text; a NULL would have come back as
        // <null>.
        QCOMPARE(Settings::prtTexts(), (QStringList{QStringLiteral(" 澜柏便利店 "), QStringLiteral("电话：12345"), QString(),
                                                    QStringLiteral("多谢")}));

        // Unsaved edits are lost; every showing reads the file and prt again.
        s.box("header2")->setText(QStringLiteral("未保存"));
        s.find<QCheckBox>("printReceipt")->setChecked(false);
        s.reopen();
        QCOMPARE(s.box("header1")->text(), QStringLiteral(" 澜柏便利店 "));
        QCOMPARE(s.box("header2")->text(), QStringLiteral("电话：12345"));
        QCOMPARE(s.box("footer1")->text(), QString());
        QCOMPARE(s.list("printer")->currentText(), QStringLiteral("收银打印机"));
        QCOMPARE(s.list("scalePort")->currentText(), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(s.find<QCheckBox>("printReceipt")->isChecked());

        // Unticked is stored as "0".
        s.find<QCheckBox>("printReceipt")->setChecked(false);
        s.click("savePrintSettings");
        // The section is asked for as "Set" while the file says [set]: the lookup does not depend
        // on case.
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("sfdy")), QStringLiteral("0"));
    }

    // The return settings enter the file only once used; a limit that is no number is refused.
    void returnSettingsEnterTheFileOnceUsed()
    {
        Settings s;
        s.window->show();
        s.click("savePrintSettings");
        QVERIFY(!s.configBytes().contains("xptm") && !s.configBytes().contains("thxe"));
        // The number is written in Chinese characters, which the check does not accept as a
        // number.
        s.box("returnLimit")->setText(QStringLiteral("五十"));
        s.click("savePrintSettings");
        QCOMPARE(s.dialogs.shown, QStringList{QStringLiteral("无小票退货上限必须是不小于0的数字！")});
        s.find<QCheckBox>("numberAsBarcode")->setChecked(true);
        s.box("returnLimit")->setText(QStringLiteral("50"));
        s.click("savePrintSettings");
        // As with the receipt box, ticked is -1 and unticked is 0.
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("xptm")), QStringLiteral("-1"));
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("thxe")), QStringLiteral("50"));
        s.reopen();
        QVERIFY(s.find<QCheckBox>("numberAsBarcode")->isChecked());
        QCOMPARE(s.box("returnLimit")->text(), QStringLiteral("50"));
        // Back at their first state, the settings are no longer treated as unused: the barcode key
        // now holds 0, and the limit reads as empty.
        s.find<QCheckBox>("numberAsBarcode")->setChecked(false);
        s.box("returnLimit")->clear();
        s.click("savePrintSettings");
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("xptm")), QStringLiteral("0"));
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("thxe")), QString());
    }

    // The till reads sfdy, thxe and xptm at every posting from the lines of the file kept
    // between readings: what the window saves is what the next posting reads.
    void theNextPostingReadsWhatWasSaved()
    {
        Settings s;
        s.window->show();
        QThread::sleep(2); // the file has rested: its readings are kept
        const auto setting = [](const char *key) { return ReadConfigValue(QStringLiteral("Set"), QLatin1String(key)); };
        // This reading must come before the save, since it is what fills the kept lines; without
        // it the second reading could not show that they are renewed.
        QCOMPARE((QStringList{setting("sfdy"), setting("thxe"), setting("xptm")}), (QStringList{"0", "", ""}));

        s.find<QCheckBox>("printReceipt")->setChecked(true);
        s.find<QCheckBox>("numberAsBarcode")->setChecked(true);
        s.box("returnLimit")->setText(QStringLiteral("50"));
        s.click("savePrintSettings");

        QCOMPARE(s.dialogs.shown, QStringList());
        // The order is sfdy, thxe, xptm: the receipt tick, the limit and the barcode tick.
        QCOMPARE((QStringList{setting("sfdy"), setting("thxe"), setting("xptm")}), (QStringList{"-1", "50", "-1"}));
    }

    void withoutAPrtRowTheFirstSaveMakesIt()
    {
        Settings s;
        // With no row in the table an UPDATE would change nothing, so the save has to insert one.
        TempStore::exec(QStringLiteral("DELETE FROM prt"));
        s.window->show();
        QCOMPARE(s.box("header1")->text(), QStringLiteral("生活超市"));
        s.click("savePrintSettings");
        // Four entries mean exactly one row. It holds the texts the window showed, with the empty
        // ones stored as empty and not as NULL.
        QCOMPARE(Settings::prtTexts(),
                 (QStringList{QStringLiteral("生活超市"), QString(), QStringLiteral("欢迎光临！谢谢惠顾！"), QString()}));
    }

    void printersComeFromThePrintService()
    {
        // Listens on the port that the queue prints to. The queue has to exist before the window
        // is built and shown, or the list could come up empty.
        lbtest::RawPrinterSink sink;
        lbtest::CupsServer cups;
        QVERIFY2(cups.start(), qPrintable(cups.error()));
        QVERIFY2(cups.addRawQueue(QStringLiteral("POS58"), sink.port()), qPrintable(cups.error()));
        Settings s;
        // Written before the showing, which is when the window takes the printer's name from the
        // file.
        WriteConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji"), QStringLiteral("不认识的打印机"));
        s.window->show();
        QComboBox *printer = s.list("printer");
        // The unknown name appears as the box's text without becoming an entry of the list.
        QCOMPARE(printer->count(), 1);
        QCOMPARE(printer->itemText(0), QStringLiteral("POS58"));
        // A name the print service does not know is shown and kept as typed.
        QCOMPARE(printer->currentText(), QStringLiteral("不认识的打印机"));
        s.click("savePrintSettings");
        QCOMPARE(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji")), QStringLiteral("不认识的打印机"));
    }

    void anUnwritableFileSavesNothing()
    {
        Settings s;
        s.window->show();
        // File and row are noted after the showing and before the lock, so any later difference
        // comes from the failed save.
        const QByteArray before = s.configBytes();
        const QStringList prtBefore = Settings::prtTexts();
        // Declared after the fixture and therefore destroyed first: the attribute is gone again
        // before the store's directory is cleaned up, which an immutable file would block.
        ImmutableFile locked(s.home.configPath());
        // Setting the attribute needs privileges and a file system that supports it; without them
        // the test is skipped and not failed.
        if (!locked.made)
            QSKIP("chattr +i is not available here");
        // Attached after the showing, so its announcement is not counted and the size of 0 below
        // speaks for the save alone.
        QSignalSpy ports(s.window.get(), &SettingsWindow::devicePortsChanged);
        s.box("header1")->setText(QStringLiteral("新页首"));
        s.list("displayPort")->setCurrentText(QStringLiteral("COM2"));
        s.click("savePrintSettings");

        QCOMPARE(s.dialogs.shown.size(), 1);
        QVERIFY2(s.dialogs.shown[0].startsWith(QStringLiteral("无法写入配置文件 ") + s.home.configPath()),
                 qPrintable(s.dialogs.shown[0]));
        QCOMPARE(s.configBytes(), before);
        // The texts must not be saved without the file: a failed write leaves both as they were.
        QCOMPARE(Settings::prtTexts(), prtBefore);
        QCOMPARE(ports.size(), 0);
        // The store is left usable: no transaction stays open.
        TempStore::exec(QStringLiteral("UPDATE prt SET bt2 = 'x'"));
    }

    // The till's display and scale ports change with "保存": the next display text and
    // the next weighing go to the new ports, without a restart.
    void portsTakeEffectAtTheTillAtOnce()
    {
        // In each pair the window and till use the device path, while the test reads or writes at
        // the far end as the display or the scale would.
        lbtest::SocatPair display, scale;
        QVERIFY2(display.isReady() && scale.isReady(), qPrintable(display.error() + scale.error()));
        Settings s;
        TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("3.50"));
        // The second product is sold by weight: entering its code brings up the weighing message,
        // which 6901 does not.
        TempStore::addProduct(QStringLiteral("12"), QStringLiteral("散装米"), QStringLiteral("5.00"));
        session().currentOperator = QStringLiteral("小王");
        TillWindow till;
        // The test makes this link itself, and before the settings window is shown, so the till
        // hears both the first announcement and the one from the save.
        QObject::connect(s.window.get(), &SettingsWindow::devicePortsChanged, &till, &TillWindow::setDevicePorts);
        till.show();
        // The till's Edit3 shows the scale port and Edit2 the display port; at the start the scale
        // is 无, from the first-run defaults.
        QCOMPARE(till.findChild<QLineEdit *>(QStringLiteral("Edit3"))->text(), QStringLiteral("无"));

        s.window->show();
        s.list("displayPort")->setCurrentText(display.devicePath());
        s.list("scalePort")->setCurrentText(scale.devicePath());
        s.click("savePrintSettings");
        s.window->hide();
        QCOMPARE(till.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), display.devicePath());

        QLineEdit *weight = till.findChild<QLineEdit *>(QStringLiteral("Edit4"));
        // Runs while the weighing message is up, which is when the till expects the scale. It must
        // be set before the second code is entered.
        s.dialogs.onMessage = [&](const QString &text) {
            if (text != QStringLiteral("计重商品取重"))
                return;
            // A failing check inside the lambda leaves only the lambda and not the test.
            QVERIFY(scale.sendFromFar("01234kg"));
            // Waits until the digits have arrived at the till before the message is answered,
            // since the till goes on with the weight after that.
            QVERIFY(QTest::qWaitFor([&] { return weight->text() == QStringLiteral("01234"); }));
        };
        QLineEdit *entry = till.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        for (const char *code : {"6901", "12"}) {
            QTest::keyClicks(entry, QLatin1String(code));
            QTest::keyClick(entry, Qt::Key_Return);
        }
        // Prices are shown without trailing zeros: 3.50 as 3.5 and 5.00 as 5. The expected bytes
        // come from the display's own frame(), so this checks the values, their order and the
        // port, not the frame format.
        const QByteArray expected = CustomerDisplay::frame(QStringLiteral("3.5"), CustomerDisplay::Kind::UnitPrice)
                                    + CustomerDisplay::frame(QStringLiteral("5"), CustomerDisplay::Kind::UnitPrice);
        QCOMPARE(display.receiveAtFar(expected.size()), expected);
        QCOMPARE(s.dialogs.shown, QStringList{QStringLiteral("计重商品取重")});
        // The digits 01234 count as thousandths, giving 1.234, and the quantity is stored with two
        // decimals as 1.23.
        QCOMPARE(TempStore::number(QStringLiteral("SELECT sl FROM posxssp WHERE spid = '12'")).toPlainText(),
                 QStringLiteral("1.23"));
    }

    void passwordOfTheFirstOperator_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("passwordAfter");
        // All three texts are compared trimmed: " admin " fits the stored admin, and " 8888 "
        // agrees with 8888.
        QTest::newRow("changed, texts trimmed") << " admin "
                                                << " 8888 "
                                                << "8888"
                                                << "密码修改成功！"
                                                << "8888";
        // An empty text and a single space agree once trimmed, and an empty password is accepted.
        QTest::newRow("empty new password") << "admin"
                                            << ""
                                            << " "
                                            << "密码修改成功！"
                                            << "";
        // The new texts agree here, so the old password is the only reason to refuse; in the row
        // after this it is the other way round.
        QTest::newRow("wrong old password") << "adm"
                                            << "8888"
                                            << "8888"
                                            << "旧密码不正确，请重新输入！"
                                            << "admin";
        QTest::newRow("new texts differ") << "admin"
                                          << "8888"
                                          << "8889"
                                          << "两次输入的密码不一致，请重新输入！"
                                          << "admin";
    }
    void passwordOfTheFirstOperator()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, passwordAfter);
        Settings s;
        TempStore::exec(QStringLiteral("DELETE FROM czy"));
        // The higher number is inserted first, so taking the first row by insertion would pick the
        // wrong operator. Both have the same password, so the old password alone does not tell
        // them apart.
        TempStore::addOperator(3, QStringLiteral("店长"), QStringLiteral("管理员"), QStringLiteral("admin"));
        TempStore::addOperator(2, QStringLiteral("老板"), QStringLiteral("管理员"), QStringLiteral("admin"));
        s.window->show();
        s.box("oldPassword")->setText(oldPassword);
        s.box("newPassword")->setText(newPassword);
        s.box("confirmPassword")->setText(confirmation);
        for (const char *name : {"oldPassword", "newPassword", "confirmPassword"})
            QCOMPARE(s.box(name)->echoMode(), QLineEdit::Password);
        s.click("changePassword");
        QCOMPARE(s.dialogs.shown, QStringList{message});
        // The lowest number is the first operator; the other keeps his password.
        QVERIFY(
            checkPassword(passwordAfter, TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE id = 2")).toString()));
        QVERIFY(checkPassword(QStringLiteral("admin"),
                              TempStore::scalar(QStringLiteral("SELECT mm FROM czy WHERE id = 3")).toString()));
        // The boxes keep what was typed, untrimmed, after a success as well as after a refusal.
        QCOMPARE(s.box("newPassword")->text(), newPassword);
    }

    void passwordChangeWithoutOperators()
    {
        Settings s;
        // With no operator there is no password to compare with, so even the untouched, empty
        // boxes give the message for a wrong old password.
        TempStore::exec(QStringLiteral("DELETE FROM czy"));
        s.window->show();
        s.click("changePassword");
        QCOMPARE(s.dialogs.shown, QStringList{QStringLiteral("旧密码不正确，请重新输入！")});
    }
};

QTEST_MAIN(PrintSettingsTest)
#include "tst_print_settings.moc"
