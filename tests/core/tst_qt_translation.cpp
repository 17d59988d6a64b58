/*
 * Checks that Qt's own texts appear in Chinese and that the program's dialogs have the right
 * titles, sizes and file lists. A modal dialog blocks its caller, so each such test first hands a
 * function to whenABoxOpens() and then opens the dialog. The function runs from a timer inside the
 * dialog's event loop, notes what it sees in the test's local variables and may close the box. The
 * checks follow once the dialog call has returned.
 */
#include "core/qt_dialogs.h"
#include "core/qt_translation.h"
#include "support/visible_texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <memory>

using namespace lb;

namespace {

// A button's text as read: without its mnemonic ("是(&Y)" reads "是").
QString readText(const QString &text)
{
    // The bracketed form comes first in the pattern so that it goes as a whole; a lone & is
    // removed by the second part, and "&Yes" reads "Yes".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z0-9]\\)|&"));
    return QString(text).remove(mnemonic);
}

// Lists the labelled buttons of a box that is open. The order of buttons in a dialog depends on
// the platform's style, so the texts are sorted before they are compared.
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
    // The timer has to live on after this function returns, since the box opens only later. The
    // application owns it until it deletes itself below.
    auto *poll = new QTimer(qApp);
    poll->setInterval(20);
    // Allocated on the heap for the same reason: a local clock would be gone at the first tick.
    // The handler deletes it on its last run.
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, look] {
        QWidget *box = QApplication::activeModalWidget();
        // Keeps waiting while no box is there. After five seconds the polling ends without calling
        // look, and what the test noted stays at its first values.
        if (!box && started->elapsed() < 5000)
            return;
        // Stopped before look runs, because look may wait in an event loop of its own; another
        // tick there would call it a second time on the same box.
        poll->stop();
        // The timer is still sending its signal here, so it is deleted later, from the event loop.
        poll->deleteLater();
        delete started;
        if (box) {
            look(box);
            // Lets a look function only read the box: without this close, the dialog call in the
            // test would not return.
            if (box->isVisible())
                box->close();
        }
    });
    poll->start();
}

// What the detail list of a file dialog shows: "名称 | 大小 | 类型 | 修改日期" for its titles,
// then one such line per row, and the cells not seen whole: too wide for their column, or in
// a column that stands beyond the list's right edge.
struct FileList {
    QString titles;
    QStringList rows;
    QStringList cutShort;
};

// Reads the list through its model, so a row scrolled out of view is included, and compares each
// cell with the column widths of the moment. The caller may have to read again while the dialog is
// still filling.
FileList readFileList(QTreeView *list)
{
    FileList seen;
    QAbstractItemModel *model = list->model();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    seen.titles = titles.join(QStringLiteral(" | "));
    // The room an item view leaves beside a cell's text.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // Rows are counted below the root index, which is the folder shown, not the top of the file
    // system model.
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString text = model->index(row, column, list->rootIndex()).data().toString();
            cells << text;
            const QHeaderView *titles = list->header();
            // A column that starts at 300 and is 120 wide ends at 420, which is beyond a list 400
            // wide.
            const bool beyondTheList =
                titles->sectionViewportPosition(column) + titles->sectionSize(column) > list->viewport()->width();
            // The name column is left out of this check and is tested only against the right edge.
            // For the others, a text 90 wide with margins of 6 needs a column of at least 96.
            const bool tooNarrow =
                column > 0 && list->fontMetrics().horizontalAdvance(text) + margins > titles->sectionSize(column);
            if (beyondTheList || tooNarrow)
                seen.cutShort << text;
        }
        seen.rows << cells.join(QStringLiteral(" | "));
    }
    // Sorted by character code, whatever order the dialog shows: DataBack.db comes before 备份,
    // which the checks by row number rely on.
    seen.rows.sort();
    return seen;
}

} // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    // Has to come before a dialog is built, as widgets fetch such texts when they are made. If it
    // fails, Qt Test skips the remaining tests.
    void initTestCase() { QVERIFY(installQtChineseTexts()); }

    void standardButtonsAreChinese_data()
    {
        // Held as a plain int because one row serves two enumerations: QDialogButtonBox and
        // QMessageBox use the same values for these buttons.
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
        QDialogButtonBox buttons{standard};
        QCOMPARE(readText(buttons.button(standard)->text()), text);
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确认吗?"),
                        QMessageBox::StandardButton(button));
        QCOMPARE(readText(box.button(QMessageBox::StandardButton(button))->text()), text);
    }

    void contextMenusAndCalendarAreChinese()
    {
        QLineEdit field;
        // The menu belongs to the caller of createStandardContextMenu(), hence the unique_ptr.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << QStringLiteral("menu: ") + action->text().section(u'\t', 0, 0); // "\tCtrl+C" names a key
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2014, 7, 24));
        calendar.show();
        // The name is the one Qt gives its month button inside the calendar; findChild() returns
        // null if no button has it.
        texts << QStringLiteral("month: ")
                     + calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text();
        // An empty list would pass the check for Latin letters, so enough texts must have been
        // found first.
        QVERIFY2(texts.size() > 5, qPrintable(texts.join(u'\n')));
        const QStringList latin = lbtest::textsWithLatinLetters(texts, {});
        QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("\n") + latin.join(u'\n')));
    }

    void theQuestionOfTheProgramAsksInChinese()
    {
        QStringList seen;
        whenABoxOpens([&](QWidget *box) {
            seen = buttonTexts(box);
            // The cast relies on confirm() opening a QMessageBox. The click on No closes it and
            // makes confirm() return false.
            static_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        });
        QVERIFY(!QtDialogs().confirm(QStringLiteral("确认清除吗?"), QString()));
        // Sorted by character code, 否 stands before 是; this says nothing about their places in the
        // box.
        QCOMPARE(seen, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    }

    void theMessageOfTheProgramClosesWithChineseOk()
    {
        QStringList seen;
        // Only reads the buttons; whenABoxOpens() then closes the box.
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
            // Rejecting the dialog stands for the user's cancel, which both calls answer with an
            // empty name.
            static_cast<QDialog *>(box)->reject();
        });
        const QString chosen = save ? QtDialogs().saveFileName(QStringLiteral("备份"), QStringLiteral("DataBack"),
                                                               QStringLiteral("所有文件 (*)"), nullptr)
                                    : QtDialogs().openFileName(QStringLiteral("恢复"), QString());
        QCOMPARE(chosen, QString());
        QVERIFY2(texts.size() > 5, qPrintable(texts.join(u'\n')));
        const QStringList latin = lbtest::textsWithLatinLetters(texts, {});
        QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("\n") + latin.join(u'\n')));
    }

    // A window manager's title bar: the title in bold, larger than the text, and at
    // least three buttons of 24 pixels beside it. No box can be resized: the window
    // manager would draw its resize handle under it.
    void boxesAreFixedAndAsWideAsTheirTitleBars_data()
    {
        // kind chooses the dialog to open, title is what the caller passes and shownTitle what the
        // window must show. An empty title is replaced by the program's name.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("message, the program's name") << "message"
                                                     << ""
                                                     << "澜柏超市便捷收银";
        QTest::newRow("message") << "message"
                                 << "提示"
                                 << "提示";
        QTest::newRow("question") << "confirm"
                                  << ""
                                  << "澜柏超市便捷收银";
        QTest::newRow("question, a long title") << "confirm"
                                                << "确认清除所选日期范围内的销售数据"
                                                << "确认清除所选日期范围内的销售数据";
        QTest::newRow("input") << "input"
                               << "使用会员卡"
                               << "使用会员卡";
        QTest::newRow("password") << "input"
                                  << "请输入密码！"
                                  << "请输入密码！";
    }
    void boxesAreFixedAndAsWideAsTheirTitleBars()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QString seenTitle;
        int width = 0;
        bool fixed = false;
        // The size has to be read while the box is open, because the call below returns only after
        // it is gone.
        whenABoxOpens([&](QWidget *box) {
            seenTitle = box->windowTitle();
            width = box->width();
            // Equal smallest and largest sizes leave a window manager nothing to resize.
            fixed = box->minimumSize() == box->maximumSize();
        });
        QString answer;
        if (kind == QLatin1String("message"))
            QtDialogs().message(QStringLiteral("备份成功！"), title);
        else if (kind == QLatin1String("confirm"))
            QtDialogs().confirm(QStringLiteral("确认吗?"), title);
        else
            QtDialogs().input(title, QStringLiteral("输入卡号/电话/姓名........"), answer, false);
        QCOMPARE(seenTitle, shownTitle);
        QVERIFY(fixed);
        // Estimates the title bar from the application font, bold and 1.2 times as large, plus 3 *
        // 24 = 72 pixels for buttons: a title 120 wide needs a box of 192. The font must be set in
        // points, since pointSizeF() gives -1 for one set in pixels.
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
        const int titleBar = QFontMetrics(titleFont).horizontalAdvance(shownTitle) + 3 * 24;
        QVERIFY2(width >= titleBar, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleBar)));
    }

    void fileListsReadChineseInColumnsThatFit_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileListsReadChineseInColumnsThatFit()
    {
        QFETCH(bool, save);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("备份")));
        QFile file(folder.filePath(QStringLiteral("DataBack.db")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // With 402 bytes the size is shown in plain bytes, so the expected cell is exactly "402
        // 字节".
        file.write(QByteArray(402, 'x'));
        QVERIFY(file.flush()); // written before its time is set: the close then changes nothing
        QVERIFY(file.setFileTime(QDateTime(QDate(2014, 7, 24), QTime(9, 5, 3)), QFileDevice::FileModificationTime));
        file.close();

        FileList seen;
        whenABoxOpens([&](QWidget *box) {
            auto *dialog = static_cast<QFileDialog *>(box);
            dialog->setDirectory(folder.path());
            // treeView is the name of the detail list inside Qt's own file dialog; a native dialog
            // of the platform has no such widget.
            auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            // The folder reads in the background; its columns are fitted once it has.
            (void)QTest::qWaitFor(
                [&] {
                    // Each pass replaces the earlier reading, so seen ends as the last state of
                    // the list. The result of the wait is dropped because the checks below show
                    // what was missing after five seconds.
                    seen = readFileList(list);
                    return seen.rows.size() == 2 && seen.cutShort.isEmpty();
                },
                5000);
            dialog->reject();
        });
        if (save)
            QtDialogs().saveFileName(QStringLiteral("备份"), QStringLiteral("DataBack"), QStringLiteral("所有文件 (*)"),
                                     nullptr);
        else
            QtDialogs().openFileName(QStringLiteral("恢复"), QString());
        QCOMPARE(seen.titles, QStringLiteral("名称 | 大小 | 类型 | 修改日期"));
        QCOMPARE(seen.rows.size(), 2);
        // Takes the first two columns, name and size. The file's type in the third is left
        // unchecked.
        QCOMPARE(seen.rows[0].section(QStringLiteral(" | "), 0, 1), QStringLiteral("DataBack.db | 402 字节"));
        // The list shows minutes only, so the seconds of 09:05:03 are gone.
        QCOMPARE(seen.rows[0].section(QStringLiteral(" | "), 3), QStringLiteral("2014-07-24 09:05"));
        // A folder has no size, which leaves two blanks between the bars. Its time is that of the
        // test run, so only the form is checked.
        const QRegularExpression folderRow(QStringLiteral("^备份 \\|  \\| 文件夹 \\| \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
        QVERIFY2(folderRow.match(seen.rows[1]).hasMatch(), qPrintable(seen.rows[1]));
        QCOMPARE(seen.cutShort, QStringList());
    }
};

QTEST_MAIN(QtTranslationTest)
#include "tst_qt_translation.moc"
