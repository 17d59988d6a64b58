/*
 * Checks that the texts Qt itself supplies (standard buttons, a context menu, the calendar, file
 * dialogs) come out in Chinese once installQtChineseTexts has run, which initTestCase does before
 * the tests. Some tests build the widgets and read them directly. The others go through QtDialogs,
 * whose calls block until the box is closed, so whenABoxOpens has to be called first: its timer
 * fires inside the box's own event loop, reads the texts and closes the box. The texts are then
 * compared exactly or searched for Latin letters.
 */
#include "core/qt_dialogs.h"
#include "core/qt_translation.h"
#include "support/visible_texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace lb;

namespace {

// A button's text as read: without its mnemonic ("是(&Y)" reads "是").
QString readText(const QString &text)
{
    // The first alternative takes out a whole "(&Y)", the second a bare ampersand, so "&Yes" reads
    // "Yes".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z0-9]\\)|&"));
    return QString(text).remove(mnemonic);
}

// Sorted, because the order of findChildren follows the object tree and the button layout, and the
// tests compare whole lists. Buttons without a text are left out.
QStringList buttonTexts(QWidget *box)
{
    QStringList texts;
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(box) && !button->text().isEmpty())
            texts << readText(button->text());
    texts.sort();
    return texts;
}

// Runs `look` on the first modal box that opens, which `look` must close; a box left
// open is closed after five seconds so that the test cannot hang.
void whenABoxOpens(const std::function<void(QWidget *)> &look)
{
    // The timer must outlive this function, which returns before any box is open, so it belongs to
    // the application until it deletes itself below.
    auto *poll = new QTimer(qApp);
    poll->setInterval(20);
    auto *started = new QElapsedTimer;
    started->start();
    // Captured by value: by the time the timer fires, the parameter and the locals of this call
    // are gone.
    QObject::connect(poll, &QTimer::timeout, [poll, started, look] {
        QWidget *box = QApplication::activeModalWidget();
        // Without a box the polling goes on. After five seconds it falls through with a null box,
        // so the timer and clock are released and `look` is not called.
        if (!box && started->elapsed() < 5000)
            return;
        // Stopped before `look` runs: `look` may spin the event loop, and another tick would then
        // use the deleted clock. The timer is emitting the signal being handled here, hence
        // deleteLater instead of delete.
        poll->stop();
        poll->deleteLater();
        delete started;
        if (box) {
            look(box);
            if (box->isVisible())
                box->close();
        }
    });
    poll->start();
}

} // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the tests of this class, since none of them means
        // anything without the translation.
        QVERIFY(installQtChineseTexts());
    }

    void standardButtonsAreChinese_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "是";
        QTest::newRow("no") << int(QDialogButtonBox::No) << "否";
        QTest::newRow("ok") << int(QDialogButtonBox::Ok) << "确定";
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "取消";
    }
    void standardButtonsAreChinese()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        const auto standard = QDialogButtonBox::StandardButton(button);
        // QDialogButtonBox and QMessageBox give their standard buttons the same values, so one
        // number from the table serves for both boxes.
        QDialogButtonBox buttons{standard};
        QCOMPARE(readText(buttons.button(standard)->text()), text);
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确认吗?"),
                        QMessageBox::StandardButton(button));
        QCOMPARE(readText(box.button(QMessageBox::StandardButton(button))->text()), text);
    }

    void contextMenusAndCalendarAreChinese()
    {
        QLineEdit field;
        // The caller owns this menu. Being declared after the field, it is destroyed before it.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << QStringLiteral("menu: ") + action->text().section(u'\t', 0, 0); // "\tCtrl+C" names a key
        QCalendarWidget calendar;
        // Moves the calendar to July 2014, so that the month button shows the same name whatever
        // the day of the run.
        calendar.setSelectedDate(QDate(2014, 7, 24));
        calendar.show();
        texts << QStringLiteral("month: ")
                + calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text();
        // Keeps the test from passing on nothing: an empty list has no Latin letters either.
        QVERIFY2(texts.size() > 5, qPrintable(texts.join(u'\n')));
        const QStringList latin = lbtest::textsWithLatinLetters(texts, {});
        QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("\n") + latin.join(u'\n')));
    }

    void theQuestionOfTheProgramAsksInChinese()
    {
        QStringList seen;
        // Set up before confirm, which does not return until the box is closed. `seen` may be
        // captured by reference because it outlives that call.
        whenABoxOpens([&](QWidget *box) {
            seen = buttonTexts(box);
            static_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        });
        QVERIFY(!QtDialogs().confirm(QStringLiteral("确认清除吗?"), QString()));
        // In sorted order: 否 (U+5426) comes before 是 (U+662F), whichever button stands first in
        // the box.
        QCOMPARE(seen, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    }

    void theMessageOfTheProgramClosesWithChineseOk()
    {
        QStringList seen;
        // Nothing is clicked here: the box is still visible once its texts are read, so
        // whenABoxOpens closes it and message returns.
        whenABoxOpens([&](QWidget *box) { seen = buttonTexts(box); });
        QtDialogs().message(QStringLiteral("备份成功！"), QString());
        QCOMPARE(seen, QStringList{QStringLiteral("确定")});
    }

    void fileDialogsOfTheProgramAreChinese_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileDialogsOfTheProgramAreChinese()
    {
        QFETCH(bool, save);
        QStringList texts;
        whenABoxOpens([&](QWidget *box) {
            // The folders offered under "Look in" are names on the disk, not texts of Qt.
            for (const QString &text : lbtest::visibleTexts(box))
                if (!text.startsWith(QStringLiteral("lookInCombo: ")))
                    texts << text;
            // Cancels the dialog, which must give an empty file name below.
            static_cast<QDialog *>(box)->reject();
        });
        const QString chosen = save ? QtDialogs().saveFileName(QStringLiteral("备份"), QStringLiteral("DataBack"),
                                                               QStringLiteral("所有文件 (*)"), nullptr)
                                    : QtDialogs().openFileName(QStringLiteral("恢复"), QString());
        QCOMPARE(chosen, QString());
        // The dialog must really have been read: had none opened, `texts` would be empty and the
        // check for Latin letters would prove nothing.
        QVERIFY2(texts.size() > 5, qPrintable(texts.join(u'\n')));
        const QStringList latin = lbtest::textsWithLatinLetters(texts, {});
        QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("\n") + latin.join(u'\n')));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "tst_qt_translation.moc"
