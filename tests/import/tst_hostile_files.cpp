// Files built to crash, exhaust or hang a reader, opened through the real import dialog:
// each is told in Chinese, writes nothing, leaves the program's own memory alone, and
// the till sells right after. The reader itself misbehaving (crashing, spinning, talking
// nonsense, falling silent, killed mid-import) is told the same way.
#include "checkout/sale_posting.h"
#include "core/action_error.h"
#include "core/session.h"
#include "export/spreadsheet_export.h"
#include "import/import_dialog.h"
#include "import/import_run.h"
#include "products/product_import.h"
#include "products/product_list_model.h"
#include "support/memory_limit.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "support/zip_writer.h"
#include "till/sale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <unistd.h>

using lbtest::TempStore;

namespace {

// The rows go in unescaped and unchecked, so a caller can pass markup that is never closed, or
// megabytes of bare spaces. The closing tags follow whatever came before them.
QByteArray sheet(const QByteArray &rows)
{
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// Keeps the text in the cell itself, so the workbook needs no table of shared strings. The text is
// not escaped: "&e;" stays an entity reference and is not read as four characters.
QByteArray inlineCell(const char *reference, const QByteArray &text)
{
    return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// One good heading, so that what is wrong with a sheet starts at row 2 and the message has to name
// that row.
const QByteArray kHeaderRow = "<row r=\"1\">" + inlineCell("A1", "id") + "</row>";

// The declarations must define an entity called e, because the single cell of the sheet refers to
// it. The reference sits in the header row, so it is met before any data row.
QByteArray withDocumentType(const QByteArray &declarations)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE worksheet [" + declarations + "]>"
           + sheet("<row r=\"1\">" + inlineCell("A1", "&e;") + "</row>");
}

// One case of the first test: make() writes the file under fileName in a fresh directory, and told
// is then searched for in what the dialog said. The pattern is not anchored, so a fragment of the
// message is enough.
struct HostileFile {
    const char *name;
    QString fileName;
    std::function<void(const QString &path)> make;
    QString told; // a pattern of the message shown
};

// Ends the whole run when the file can't be written in full. A QVERIFY here would leave only this
// helper, and the test would go on with a missing or short file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The sheet is captured by value, since the returned function is called after hostileFiles() and
// its temporaries are gone.
std::function<void(const QString &)> workbook(const QByteArray &sheetXml)
{
    return [sheetXml](const QString &path) { lbtest::writeWorkbook(path, sheetXml); };
}

std::function<void(const QString &)> bytes(const QByteArray &content)
{
    return [content](const QString &path) { writeBytes(path, content); };
}

// The opening words shared by the refusals of several unlike .xlsx files; the patterns leave open
// what the message says after them.
const QString kDamagedXlsx = QStringLiteral("无法读取xlsx文件");

// Builds all the contents anew on each call, many megabytes of them. The test therefore calls it
// before it limits its own memory. The .xls case also needs an open TempStore when its make()
// runs.
QList<HostileFile> hostileFiles()
{
    const QByteArray laughs = "<!ENTITY a \"lol\">" + [] {
        QByteArray chain;
        for (char level = 'b'; level <= 'j'; ++level)
            chain += QByteArray("<!ENTITY ") + level + " \"" + QByteArray("&") + char(level - 1) + ";" + QByteArray("&")
                     + char(level - 1) + ";" + QByteArray("&") + char(level - 1) + ";\">";
        return chain;
    }() + "<!ENTITY e \"&j;&j;&j;\">";
    // XFD is column 24*676 + 6*26 + 4 = 16384, so XFE is the first one too many. Eight letters A
    // give column 8,353,082,583, which no longer fits in 32 bits, so a wrapped column number could
    // pass for a small one. The 16 MB cell may be refused in either of two ways, hence the "|" in
    // its pattern. The CSV with a NUL passes its length, because a conversion from the bare
    // literal would stop at that NUL.
    return {
        {"column letters past XFD", "letters.xlsx",
         workbook(sheet(kHeaderRow + "<row r=\"2\">" + inlineCell("AAAAAAAA2", "x") + "</row>")),
         QStringLiteral("第2行超过16384列")},
        {"a 16,385-column sheet", "wide.xlsx", workbook(sheet("<row r=\"1\">" + inlineCell("XFE1", "x") + "</row>")),
         QStringLiteral("第1行超过16384列")},
        {"a CSV header of 1,000,000 columns", "wide.csv", bytes(QByteArray("a,").repeated(1000000) + "\n1\n"),
         QStringLiteral("第1行超过16384列")},
        {"a CSV line of 8 MB in one field", "long.csv", bytes("id\n" + QByteArray(8 << 20, 'x') + "\n"),
         QStringLiteral("第2行有一格超过32767个字符")},
        {"whitespace that never ends", "spaces.xlsx", workbook(sheet(kHeaderRow + QByteArray(16 << 20, ' '))), kDamagedXlsx},
        {"one cell of 16 MB", "cell.xlsx",
         workbook(sheet(kHeaderRow + "<row r=\"2\">" + inlineCell("A2", QByteArray(16 << 20, 'x')) + "</row>")),
         QStringLiteral("%1|第2行有一格超过32767个字符").arg(kDamagedXlsx)},
        {"1,000,000 nested elements", "deep.xlsx", workbook(sheet(kHeaderRow + QByteArray("<a>").repeated(1000000))),
         kDamagedXlsx},
        {"billion laughs", "laughs.xlsx", workbook(withDocumentType(laughs)), kDamagedXlsx},
        {"an external entity", "entity.xlsx", workbook(withDocumentType("<!ENTITY e SYSTEM \"file:///etc/passwd\">")),
         kDamagedXlsx},
        {"NUL bytes in a CSV", "nul.csv", bytes(QByteArray("id,spmc\n1,a\0b\n", 15)), QStringLiteral("含有二进制数据")},
        {"a truncated ZIP", "cut.xlsx",
         [](const QString &path) {
             // A ZIP keeps its directory of entries at the end, so the half that stays has entry
             // data but no directory.
             lbtest::writeWorkbook(path, sheet(kHeaderRow + QByteArray("<row><c><v>1</v></c></row>").repeated(2000)));
             QFile file(path);
             // ReadWrite keeps the content; WriteOnly alone would empty the file before its size
             // is halved.
             if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() / 2))
                 qFatal("cannot cut %s", qPrintable(path));
         },
         kDamagedXlsx},
        {"an .xls declaring 65,532 columns", "wide.xls",
         [](const QString &path) {
             // The program's own .xls of two products, its DIMENSIONS record then claiming
             // 65,532 columns (the record: id 0x0200, 14 bytes, the last column at 10).
             TempStore::addProduct(QStringLiteral("8"), QStringLiteral("盐"), QStringLiteral("1"));
             // The list comes from the open store: product 9 added by the test and product 8 added
             // just above.
             lb::ProductListModel model;
             model.search(QString());
             lb::writeSpreadsheet({path, lb::SpreadsheetFormat::Xls}, model);
             // Product 8 served only for the export. It has to go again, because the test expects
             // exactly one product after the import.
             TempStore::exec(QStringLiteral("DELETE FROM spxx WHERE id = '8'"));
             QFile file(path);
             if (!file.open(QIODevice::ReadWrite))
                 qFatal("cannot open %s", qPrintable(path));
             QByteArray xls = file.readAll();
             // Numbers in an .xls are stored low byte first, so id 0x0200 and length 14 read 00 02
             // 0E 00. The size 4 is given because the pattern begins and ends with a NUL.
             const qsizetype record = xls.indexOf(QByteArray("\x00\x02\x0e\x00", 4));
             if (record < 0)
                 qFatal("no DIMENSIONS record");
             // The 4 skips the record's id and length. FC then FF, low byte first, is 0xFFFC =
             // 65532.
             xls[record + 4 + 10] = char(0xFC);
             xls[record + 4 + 11] = char(0xFF);
             // readAll() left the position at the end. Writing from the start puts the same number
             // of bytes back, so nothing else in the file moves.
             file.seek(0);
             file.write(xls);
         },
         QStringLiteral("文件声明了\\d+行65532列，超过xls格式的65536行256列")},
        {"5,000,001 empty rows", "rows.xlsx", workbook(sheet(kHeaderRow + QByteArray("<row/>").repeated(5000001))),
         QStringLiteral("文件超过5000000行")},
    };
}

// One case of the second test. Unlike in HostileFile, told is the whole message and is compared
// exactly.
struct Misbehaviour {
    const char *name;
    QByteArray script; // the stand-in reader, a shell script
    QString told;
};

// Each script runs under /bin/sh in the reader's place, while the file to import is a good one.
// What is told can thus only come from how the process behaves.
QList<Misbehaviour> misbehaviours()
{
    // "$$" is the shell's own process id, so the signal hits the very process the program started.
    // The soft limit of one second of processor time is soon used up by the empty loop. printf
    // ends normally, which is why the cut frame is told with exit code 0. "exec" turns the shell
    // into sleep, so no second process is left when it is stopped, and 120 seconds outlast the 30
    // the message speaks of.
    return {
        {"crashes", "kill -SEGV $$", QStringLiteral("文件无法读取：读取时出错（信号11），文件已损坏，没有导入任何数据。")},
        {"aborts", "kill -ABRT $$", QStringLiteral("文件无法读取：读取时出错（信号6），文件已损坏，没有导入任何数据。")},
        {"spins past its processor time", "ulimit -S -t 1; while :; do :; done",
         QStringLiteral("文件无法读取：读取用时超过了上限，文件过大或已损坏，没有导入任何数据。")},
        {"talks nonsense", "printf 'Zgarbage'",
         QStringLiteral("文件无法读取：读取程序送回的数据不完整，没有导入任何数据。")},
        {"stops in the middle of a frame", "printf 'R\\377\\000\\000\\000'",
         QStringLiteral("文件无法读取：读取程序意外退出（0），没有导入任何数据。")},
        {"falls silent", "exec sleep 120", QStringLiteral("文件无法读取：读取程序30秒没有响应，没有导入任何数据。")},
    };
}

// Buttons are found by object name, at any depth in the dialog. Renaming one there stops the run
// here with its name, instead of clicking a null pointer.
QPushButton *button(QWidget *in, const char *name)
{
    auto *found = in->findChild<QPushButton *>(QLatin1String(name));
    if (!found)
        qFatal("no button %s", name);
    return found;
}

int products()
{
    return TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx")).toInt();
}

// What the dialog says when the file is chosen and, if it lets one, the import started.
QString importThroughTheDialog(const QString &path)
{
    // The answer to the file dialog has to be queued before the button is clicked, since the file
    // dialog opens during that click. The boxes also collect the texts shown, which are read at
    // the end.
    lbtest::ScriptedDialogs boxes;
    lb::ImportDialog dialog(lb::productImportTable());
    boxes.fileNames.enqueue(path);
    button(&dialog, "chooseFileButton")->click();
    // A file refused at the preview and one refused during the import end in the same returned
    // text, so a case need not say which step meets it.
    if (button(&dialog, "startImportButton")->isEnabled())
        button(&dialog, "startImportButton")->click();
    // Several messages are joined by line breaks. When nothing was said after the file dialog, the
    // result is an empty string.
    return boxes.shown.mid(1).join(u'\n'); // after the file dialog's own title
}

// One line sold and posted: the till goes on after whatever the import met.
void aSalePosts()
{
    // Compared as a difference, so sales already in the table don't matter.
    const int sold = TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp")).toInt();
    // The row is entered for the operator of the session, so init() must have set one.
    TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                   " VALUES ('', '9', '糖', 1, 2, 1, 2, 1, 2, ?, 1, 1)"),
                    {lb::session().currentOperator});
    // The row went straight into the table, so the sale has to load it before it can be numbered
    // and posted.
    lb::Sale sale;
    sale.reload(true);
    sale.renumber();
    lb::postSale(sale, {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("0")});
    // A failure here returns from this helper only. The tests call it last, so nothing runs on
    // after it.
    QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp")).toInt(), sold + 1);
}

// The processes this one started and that still run.
QList<pid_t> childProcesses()
{
    // Reads Linux's /proc. A child that has ended but was not yet waited for still has its entry
    // there, so an empty list means the reader was also cleaned up after. Children of children are
    // not found.
    QList<pid_t> found;
    const QString self = QString::number(getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Entries that are no process have no such file, and a process may end between the listing
        // and this line. Both fail to open and are passed over.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces, the part after ")" not.
        const QByteArray text = stat.readAll();
        // For "42 (a (b) c) S 17 ..." the cut after the last ")" leaves "S 17 ...", so index 1 is
        // the parent, 17. If the process ended before the read, the text is empty, the split gives
        // one piece and the size check drops it.
        const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1] == self.toLatin1())
            found << entry.toInt();
    }
    return found;
}

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row too. The sale posted at the end of a case is entered under this
    // operator.
    void init() { lb::session().currentOperator = QStringLiteral("收银员1"); }

    void everyHostileFileIsToldAndWritesNothing_data()
    {
        // The column holds an index, not the case itself: a struct with a std::function would have
        // to be made known to Qt's type system first.
        QTest::addColumn<int>("index");
        const QList<HostileFile> files = hostileFiles();
        for (int i = 0; i < files.size(); ++i)
            QTest::newRow(files[i].name) << i;
    }
    void everyHostileFileIsToldAndWritesNothing()
    {
        QFETCH(int, index);
        const HostileFile file = hostileFiles().at(index);
        // The store is opened before make(), as the .xls case adds a product to it and exports it.
        // Product 9 is what is sold at the end.
        TempStore store;
        TempStore::addProduct(QStringLiteral("9"), QStringLiteral("糖"), QStringLiteral("2"));
        QTemporaryDir dir;
        const QString path = dir.filePath(file.fileName);
        // The file is finished before the limit is set, since making it may itself take much
        // memory.
        file.make(path);
        QString told;
        {
            // The program's own memory stays where it is: the file is parsed elsewhere.
            std::unique_ptr<lbtest::AddressSpaceLimit> limit;
            // Where the limit can't be used, the case still runs, just without it. It is 256 << 20
            // = 268,435,456 bytes and ends with this block, so the checks and the sale below are
            // not bound by it.
            if (lbtest::AddressSpaceLimit::usable())
                limit = std::make_unique<lbtest::AddressSpaceLimit>(256L << 20);
            told = importThroughTheDialog(path);
        }
        QVERIFY2(QRegularExpression(file.told).match(told).hasMatch(), qPrintable(told));
        // The one product added above is still alone, so no row of the file was written.
        QCOMPARE(products(), 1);
        QVERIFY(childProcesses().isEmpty());
        aSalePosts();
    }

    void aMisbehavingReaderIsToldAndWritesNothing_data()
    {
        QTest::addColumn<int>("index");
        const QList<Misbehaviour> cases = misbehaviours();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void aMisbehavingReaderIsToldAndWritesNothing()
    {
        QFETCH(int, index);
        const Misbehaviour reader = misbehaviours().at(index);
        TempStore store;
        TempStore::addProduct(QStringLiteral("9"), QStringLiteral("糖"), QStringLiteral("2"));
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("reader"));
        // writeBytes() has closed the script by the time it returns. Linux refuses to run a file
        // that is still open for writing.
        writeBytes(script, "#!/bin/sh\n" + reader.script + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        writeBytes(path, "id,spmc\n1,a\n");
        const QByteArray realReader = qgetenv("LBPOS_IMPORT_READER");
        qputenv("LBPOS_IMPORT_READER", QFile::encodeName(script));
        const QString told = importThroughTheDialog(path);
        // Put back before the checks, for a failing QCOMPARE leaves the test at once.
        qputenv("LBPOS_IMPORT_READER", realReader);
        QCOMPARE(told, reader.told);
        QCOMPARE(products(), 1);
        QVERIFY(childProcesses().isEmpty());
        aSalePosts();
    }

    // The reader may write no file, and the program's own error output may be one (a
    // desktop's session log): a reader's warning there must not end the reading.
    void aReaderWarningNeverEndsTheReading()
    {
        TempStore store;
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("reader"));
        // The real reader's path is read here, before the variable is pointed at this script; the
        // other way round the script would start itself over and over. "ulimit -f 0" forbids
        // growing any file, and exec passes that limit and all arguments on to the real reader.
        writeBytes(script, "#!/bin/sh\nulimit -f 0\necho 'freexl: a warning' >&2\nexec '" + qgetenv("LBPOS_IMPORT_READER")
                               + "' \"$@\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        writeBytes(path, "id,spmc\n1,a\n");
        const QByteArray realReader = qgetenv("LBPOS_IMPORT_READER");
        qputenv("LBPOS_IMPORT_READER", QFile::encodeName(script));
        QFile errors(dir.filePath(QStringLiteral("errors.log")));
        QVERIFY(errors.open(QIODevice::WriteOnly));
        // Keeps a second handle on the real error output, the only way back once descriptor 2 is
        // replaced. From the next line on it is a regular file, as with a session log, and a child
        // that inherited it would fail on its first warning.
        const int ownErrors = dup(STDERR_FILENO);
        dup2(errors.handle(), STDERR_FILENO);
        QStringList rows;
        QString told;
        // An ActionError is caught and not let through, so that the error output and the variable
        // are put back on this path as well.
        try {
            const lb::TablePreview preview = lb::readPreview(path, {}, 10);
            rows << preview.header.join(u'|');
            for (const lb::FileRow &row : preview.rows)
                rows << row.cells.join(u'|');
        } catch (const lb::ActionError &e) {
            told = e.text();
        }
        // Restored before the checks, so that their failures are not written to a log in a
        // directory about to be deleted.
        dup2(ownErrors, STDERR_FILENO);
        close(ownErrors);
        qputenv("LBPOS_IMPORT_READER", realReader);
        QCOMPARE(told, QString());
        QCOMPARE(rows, (QStringList{"id|spmc", "1|a"}));
    }

    // A reader that takes long can be stopped from the progress window: nothing is said,
    // nothing is left running, and the dialog takes the next file.
    void thePreviewIsCancelledFromItsProgressWindow()
    {
        TempStore store;
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("reader"));
        writeBytes(script, "#!/bin/sh\nexec sleep 120\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        writeBytes(path, "id,spmc\n1,a\n");
        const QByteArray realReader = qgetenv("LBPOS_IMPORT_READER");
        qputenv("LBPOS_IMPORT_READER", QFile::encodeName(script));
        bool cancelled = false;
        QTimer press;
        // importThroughTheDialog() does not return while the reader sleeps, so the press has to
        // come from a timer that fires in the event loop the dialog runs meanwhile. The progress
        // window is not handed out and is looked for among the top-level ones.
        connect(&press, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(top); progress && progress->isVisible()) {
                    progress->cancel();
                    cancelled = true;
                }
        });
        // Repeats every 100 ms, as the window may not be up yet at the first tick.
        press.start(100);
        const QString told = importThroughTheDialog(path);
        press.stop();
        qputenv("LBPOS_IMPORT_READER", realReader);
        // Without this, a preview that ended by itself could pass for a cancelled one. The empty
        // text below also tells it apart from the refusal after 30 silent seconds.
        QVERIFY(cancelled);
        QCOMPARE(told, QString());
        QVERIFY(childProcesses().isEmpty());
    }

    // Killed in the middle of a large import, the reader leaves no half of it behind.
    void theReaderKilledMidImportWritesNothing()
    {
        TempStore store;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        // 100,000 rows of 18 bytes, about 1.8 MB, so that the reader still has rows to send when
        // the first progress call comes.
        QByteArray rows = "id,spmc,sj\n";
        for (int i = 0; i < 100000; ++i)
            rows += QByteArray::number(100000 + i) + ",商品,1.5\n";
        writeBytes(path, rows);
        lb::ImportRequest request;
        request.table = &lb::productImportTable();
        request.path = path;
        // The mapping is given by hand. A preview to guess it would start a reader of its own.
        request.mapping = {QStringLiteral("id"), QStringLiteral("spmc"), QStringLiteral("sj")};
        QSet<pid_t> killed;
        QString told;
        try {
            // The callback runs in this process while the reader is at work. It returns true,
            // which means go on, so the import can end early only through the kill. A killed child
            // not yet waited for can be signalled again; the set counts it once.
            lb::importFile(request, [&](double) {
                for (const pid_t child : childProcesses())
                    if (kill(child, SIGKILL) == 0)
                        killed.insert(child);
                return true;
            });
        } catch (const lb::ActionError &e) {
            told = e.text();
        }
        // Proves that a reader was really caught at work. Were the import over before the first
        // progress call, the checks below would be about something else.
        QCOMPARE(killed.size(), 1);
        QCOMPARE(told, QStringLiteral("文件无法读取：读取程序被终止，没有导入任何数据。"));
        QCOMPARE(products(), 0);
        QVERIFY(childProcesses().isEmpty());
    }
};

QTEST_MAIN(HostileFilesTest)
#include "tst_hostile_files.moc"
