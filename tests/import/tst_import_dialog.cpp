// The "导入" button of each window, driven as a person would: the file chosen, the import
// started, a refused row answered, the window's list showing what was written.
#include "core/action_error.h"
#include "core/session.h"
#include "import/import_dialog.h"
#include "members/member_window.h"
#include "products/product_import.h"
#include "products/product_list_model.h"
#include "products/product_maintenance_tab.h"
#include "store/store.h"
#include "suppliers/supplier_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// One window under test. makeWindow hands back a new widget that the caller has to delete, and
// listed casts it down without a check, so give listed only a widget made by the same Case.
struct Case {
    const char *table;
    std::function<QWidget *()> makeWindow;
    std::function<int(QWidget *)> listed; // rows the window's list holds
    QByteArray file;                      // two good rows, then one the rules refuse
};

// The third row of each file is the one to be refused: lbid 15, a ye written 十 instead of in
// digits, an empty ghsmc. The test's numbers (2 added, 1 not imported) rest on this split, so a
// changed file needs changed numbers.
QList<Case> cases()
{
    return {
        {"spxx", [] { return new lb::ProductMaintenanceTab; },
         [](QWidget *w) { return static_cast<lb::ProductMaintenanceTab *>(w)->products()->recordCount(); },
         "id,spmc,lbid,sj\n0001,苹果,1,3.5\n0002,梨,2,4\n0003,桃,15,2\n"},
        {"hyxx", [] { return new lb::MemberWindow; },
         [](QWidget *w) { return static_cast<lb::MemberWindow *>(w)->members().model()->recordCount(); },
         "id,mc,ye\n8001,张三,10\n8002,李四,0\n8003,王五,十\n"},
        {"ghsxx", [] { return new lb::SupplierWindow; },
         [](QWidget *w) { return static_cast<lb::SupplierWindow *>(w)->list()->recordCount(); },
         "ghsmc,lxr\n甲公司,甲\n乙公司,乙\n,丙\n"},
    };
}

QPushButton *button(QWidget *in, const char *name)
{
    auto *found = in->findChild<QPushButton *>(QLatin1String(name));
    if (!found)
        qFatal("no button %s", name);
    return found;
}

// Clicks the window's "导入" and, once the dialog is up, chooses the file, starts the
// import and closes the dialog.
void importThroughButton(QWidget *window)
{
    // Queued before the click below because that click does not return while the dialog is open;
    // the zero timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("ImportDialog"))
            qFatal("the import dialog is not up");
        // click() does nothing on a disabled button, so a file that leaves the start button off
        // shows up only as missing results in the caller. The close comes last because it lets the
        // waiting click on the window's button return.
        button(dialog, "chooseFileButton")->click();
        button(dialog, "startImportButton")->click();
        button(dialog, "closeButton")->click();
    });
    button(window, "importButton")->click();
}

int rowsIn(const char *table)
{
    // SQL cannot bind a table name as a parameter, so it is pasted into the text; pass only fixed
    // names such as those in cases().
    return lb::Store::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
}

} // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { lb::session().currentOperator = QStringLiteral("收银员1"); }

    void aRefusedRowIsAskedAboutAndTheRestWrittenOnlyOnYes()
    {
        for (const Case &c : cases()) {
            // A fresh store per window, declared first so that it is destroyed last, after the
            // window that uses it.
            lbtest::TempStore store;
            lbtest::ScriptedDialogs boxes;
            QTemporaryDir dir;
            QFile file(dir.filePath(QStringLiteral("rows.csv")));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(c.file) == c.file.size());
            // QFile buffers what is written; closing puts the rows on disk before the dialog reads
            // them.
            file.close();
            std::unique_ptr<QWidget> window(c.makeWindow());
            window->show();
            const int before = rowsIn(c.table);

            boxes.fileNames.enqueue(file.fileName());
            boxes.answers.enqueue(false);
            // Nothing stands above the question: the progress window has gone.
            int progressWindowsAtQuestion = -1;
            // A count left at -1 means the question never came up. The hook sets 0 and adds one
            // for each QProgressDialog still alive; allWidgets() also lists hidden widgets, so
            // merely hiding the progress window would not be enough.
            boxes.onConfirm = [&](const QString &) {
                progressWindowsAtQuestion = 0;
                for (QWidget *top : QApplication::allWidgets())
                    progressWindowsAtQuestion += qobject_cast<QProgressDialog *>(top) != nullptr;
            };
            importThroughButton(window.get());
            QCOMPARE(progressWindowsAtQuestion, 0);
            QVERIFY2(boxes.shown.join(u'\n').contains(QStringLiteral("有1行未通过检查")), c.table);
            // The answer was no, so even the two good rows stay out.
            QCOMPARE(rowsIn(c.table), before);

            boxes.clear();
            boxes.fileNames.enqueue(file.fileName());
            boxes.answers.enqueue(true);
            importThroughButton(window.get());
            // This must match one whole message, whereas the check after the first run looks for a
            // fragment in the joined texts.
            QVERIFY2(boxes.shown.contains(QStringLiteral("导入完毕：新增2行，更新0行，跳过0行，未导入1行。")),
                     qPrintable(boxes.shown.join(u'\n')));
            QCOMPARE(rowsIn(c.table), before + 2);
            // The window's own list was loaded again and shows the new rows.
            QCOMPARE(c.listed(window.get()), before + 2);
        }
    }

    // The mapping offers the program's captions in plain words, never a column name.
    void theMappingSpeaksTheShopsWords()
    {
        lbtest::TempStore store;
        lbtest::ScriptedDialogs boxes;
        QTemporaryDir dir;
        QFile written(dir.filePath(QStringLiteral("rows.csv")));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write("条码,进价\n6901,2\n");
        written.close();
        lb::ImportDialog dialog(lb::productImportTable());
        QVERIFY(lb::runAction([&] { dialog.openFile(written.fileName()); }));
        // Only boxes with an accessible name are collected. Should none have one, offered stays
        // empty and the two contains checks fail, so the letter check below cannot pass on an
        // empty list.
        const QList<QComboBox *> boxesShown = dialog.findChildren<QComboBox *>();
        QStringList offered;
        for (QComboBox *box : boxesShown)
            if (!box->accessibleName().isEmpty())
                for (int i = 0; i < box->count(); ++i)
                    offered << box->itemText(i);
        QVERIFY(offered.contains(QStringLiteral("进价（最近一次的进货价）")));
        QVERIFY(offered.contains(QStringLiteral("成本价（平均进价）")));
        for (const QString &text : offered)
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[a-z]"))), qPrintable(text));
        // One entry per file column, in file order: 条码 becomes id and 进价 becomes scjj.
        QCOMPARE(dialog.request().mapping, QStringList({"id", "scjj"}));
    }

    // A file with nothing to import says so, and "开始导入" stays off.
    void aFileWithNothingToImportSaysSo_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的，没有可导入的数据。");
        QTest::newRow("a header only") << QByteArray("商品编号,商品名称\n")
                                       << QStringLiteral("文件里只有标题行，没有可导入的数据。");
    }
    void aFileWithNothingToImportSaysSo()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        lbtest::TempStore store;
        lbtest::ScriptedDialogs boxes;
        QTemporaryDir dir;
        QFile written(dir.filePath(QStringLiteral("rows.csv")));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(file);
        written.close();
        lb::ImportDialog dialog(lb::productImportTable());
        // Having nothing to import is not a failed action: runAction still returns true, and the
        // user gets exactly one message.
        QVERIFY(lb::runAction([&] { dialog.openFile(written.fileName()); }));
        QCOMPARE(boxes.shown, QStringList{told});
        QVERIFY(!button(&dialog, "startImportButton")->isEnabled());
    }
};

QTEST_MAIN(ImportDialogTest)
#include "tst_import_dialog.moc"
