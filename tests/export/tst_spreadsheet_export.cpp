/*
 * Exports query models to xls and xlsx files and checks the files, the returned text, the
 * clipboard and the dialogs. Some tests call writeSpreadsheet() with a ready target; others go
 * through ExportToSpreadsheet(), which takes its file name, filter and answers from the lists
 * queued in ScriptedDialogs. Those lists must be filled before the call, and what was shown is
 * read afterwards. Written files come back through the lbtest readers and are compared with the
 * values that went in. init() makes a new folder for each data row, so tests can also assert which
 * files remain.
 */
#include "core/clock.h"
#include "export/spreadsheet_export.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/sorted_blocks.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"
#include "ui/query_model.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using lb::ExportTarget;
using lb::QueryModel;
using lb::SpreadsheetFormat;

// Lets the enum travel in a QVariant, which the QTest data columns and QFETCH need.
Q_DECLARE_METATYPE(SpreadsheetFormat)

namespace {

const QString Done = QStringLiteral("数据导出完毕！");
const QString Overwrite = QStringLiteral("该文件已经存在，要覆盖吗？");
const QStringList Fields{"spid", "spmc", "sj", "sl", "xsrq"};

// Texts that must stay texts, Chinese, numbers that are not whole, a null.
QList<QList<QVariant>> sampleRows()
{
    // The leading zeros of 0042 and 007 vanish if a cell turns numeric, and 123456789012 does not
    // fit 32 bits. The second row ends in a null, the third holds an empty text.
    return {
        {QStringLiteral("0042"), QStringLiteral("可口可乐"), 3.5, 2, QStringLiteral("2014-07-24 09:05:03")},
        {QStringLiteral("6901234567892"), QStringLiteral("面包 (大)"), 10, 1.255, QVariant()},
        {QStringLiteral("007"), QString(), -0.1, qlonglong(123456789012), QStringLiteral("2014-07-24 00:00:00")},
    };
}

QList<lb::GridColumn> columnsFor(const QStringList &fields)
{
    QList<lb::GridColumn> columns;
    for (const QString &f : fields)
        columns << lb::GridColumn{f, f};
    return columns;
}

// What a reader gives back for a value: numbers as double, texts as text, null empty.
QVariant asRead(const QVariant &v)
{
    if (v.isNull())
        return {};
    // In Qt 6 a QVariant holding a null QString is not null itself, so the empty spmc of the third
    // sample row gets past the check above and is turned into an invalid QVariant here.
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty() ? QVariant() : v;
    // Numbers are expected as doubles: 2 becomes 2.0, and 123456789012 stays exact because it is
    // below 2^53.
    return v.toDouble();
}

QList<lbtest::ReadSheet> readBack(const QString &path, SpreadsheetFormat format)
{
    return format == SpreadsheetFormat::Xls ? lbtest::readXls(path) : lbtest::readXlsx(path);
}

QString filterFor(SpreadsheetFormat format)
{
    return format == SpreadsheetFormat::Xls ? QStringLiteral("Excel文件(*.xls)") : lb::xlsxFilter();
}

} // namespace

class TestSpreadsheetExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30))); }

    // QTest calls this before each data row. Assigning the new QTemporaryDir destroys the previous
    // one, which deletes its folder and files.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        dialogs_ = std::make_unique<lbtest::ScriptedDialogs>();
    }

    // Ends the old ScriptedDialogs before init() builds the next; without it make_unique would
    // construct the new object while the old one still existed.
    void cleanup() { dialogs_.reset(); }

    // Shared by the tests that run once per format. QTest does not run slots ending in _data as
    // tests, so this one needs no formats() beside it.
    void formats_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::newRow("xls") << SpreadsheetFormat::Xls;
        QTest::newRow("xlsx") << SpreadsheetFormat::Xlsx;
    }

    void cellsReadBack_data() { formats_data(); }
    void cellsReadBack()
    {
        QFETCH(SpreadsheetFormat, format);
        QueryModel model(columnsFor(Fields));
        model.setRecords(Fields, sampleRows());
        // A current record other than 0 to compare with at the end: the export goes through all
        // the records but must leave the cursor where it was.
        model.setCurrentRecord(1);
        dialogs_->fileNames << dir_->filePath(QStringLiteral("销售"));
        dialogs_->filters << filterFor(format);
        lb::ExportToSpreadsheet(QStringLiteral("商品信息"), model);
        QCOMPARE(dialogs_->shown, (QStringList{QStringLiteral("导出xls"), Done}));
        QCOMPARE(dialogs_->titles.last(), QStringLiteral("系统提示"));
        const QString path =
            dir_->filePath(format == SpreadsheetFormat::Xls ? QStringLiteral("销售.xls") : QStringLiteral("销售.xlsx"));
        const QList<lbtest::ReadSheet> sheets = readBack(path, format);
        QCOMPARE(sheets.size(), 1);
        const auto &rows = sheets[0].rows;
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QList<QVariant>{"spid", "spmc", "sj", "sl", "xsrq"}));
        const QList<QList<QVariant>> sample = sampleRows();
        for (int r = 0; r < 3; ++r) {
            QList<QVariant> expected;
            for (const QVariant &v : sample[r])
                expected << asRead(v);
            QCOMPARE(rows[r + 1], expected);
        }
        QCOMPARE(model.currentRecord(), 1);
    }

    void emptyResultGivesTheHeaderAlone_data() { formats_data(); }
    void emptyResultGivesTheHeaderAlone()
    {
        QFETCH(SpreadsheetFormat, format);
        QueryModel model(columnsFor(Fields));
        model.setRecords(Fields, {});
        const ExportTarget target{dir_->filePath(format == SpreadsheetFormat::Xls ? "empty.xls" : "empty.xlsx"), format};
        const QString text = lb::writeSpreadsheet(target, model);
        // Each field ends in a tab, the last one too, and the line in CR LF; without records this
        // header line is the whole text.
        QCOMPARE(text, QStringLiteral("spid\tspmc\tsj\tsl\txsrq\t\r\n"));
        const QList<lbtest::ReadSheet> sheets = readBack(target.path, format);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].rows, (QList<QList<QVariant>>{{"spid", "spmc", "sj", "sl", "xsrq"}}));
    }

    void recordsPastOneSheetContinueOnTheNext()
    {
        // An xls sheet holds 65536 rows, one of them the header, which leaves 65535 records a
        // sheet. The 7 records beyond that need a second sheet with a header of its own, hence its
        // 8 rows.
        constexpr int Records = 65535 + 7;
        QList<QList<QVariant>> rows;
        for (int i = 0; i < Records; ++i)
            rows << QList<QVariant>{QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')), i};
        const QStringList fields{"spid", "n"};
        QueryModel model(columnsFor(fields));
        model.setRecords(fields, rows);
        const ExportTarget target{dir_->filePath(QStringLiteral("big.xls")), SpreadsheetFormat::Xls};
        lb::writeSpreadsheet(target, model);
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(target.path);
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].rows.size(), 65536);
        QCOMPARE(sheets[1].rows.size(), 8);
        QCOMPARE(sheets[1].name, QStringLiteral("Sheet2"));
        for (const auto &sheet : sheets)
            QCOMPARE(sheet.rows[0], (QList<QVariant>{"spid", "n"}));
        // The record number is also its text, so the seam can be checked exactly: row 65535 holds
        // record 65534, the last to fit, and the next sheet starts with 65535.
        QCOMPARE(sheets[0].rows[65535], (QList<QVariant>{QStringLiteral("0000000065534"), 65534.0}));
        QCOMPARE(sheets[1].rows[1], (QList<QVariant>{QStringLiteral("0000000065535"), 65535.0}));
        QCOMPARE(sheets[1].rows[7], (QList<QVariant>{QStringLiteral("0000000065541"), 65541.0}));
    }

    void lazyResultIsWrittenWholeInItsSortedOrder_data() { formats_data(); }
    void lazyResultIsWrittenWholeInItsSortedOrder()
    {
        QFETCH(SpreadsheetFormat, format);
        constexpr int Products = 1300;
        lbtest::TempStore store;
        {
            lb::Transaction transaction;
            // Ids are padded to four digits so that they sort as text in number order, and a
            // quarter is exact in binary, so 1300.25 compares without rounding.
            for (int i = 1; i <= Products; ++i)
                lbtest::TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES (?, ?, ?)"),
                                        {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("商品%1").arg(i), i + 0.25});
            transaction.commit();
        }
        QueryModel model(columnsFor({"id", "spmc", "sj"}));
        model.load(QStringLiteral("SELECT id, spmc, sj FROM spxx ORDER BY id"));
        QVERIFY(lbtest::clickTitle(model, 3));
        QVERIFY(lbtest::clickTitle(model, 3)); // descending
        const ExportTarget target{dir_->filePath(format == SpreadsheetFormat::Xls ? "p.xls" : "p.xlsx"), format};
        const QString text = lb::writeSpreadsheet(target, model);
        // The model still counts one block after the export, although the file must hold all 1300
        // products: the rest has to be written without being kept in the model.
        QCOMPARE(model.recordCount(), QueryModel::BlockSize);
        const auto rows = readBack(target.path, format).value(0).rows;
        QCOMPARE(rows.size(), Products + 1);
        QCOMPARE(rows[1], (QList<QVariant>{QStringLiteral("1300"), QStringLiteral("商品1300"), 1300.25}));
        QCOMPARE(rows[Products], (QList<QVariant>{QStringLiteral("0001"), QStringLiteral("商品1"), 1.25}));
        QVERIFY(text.startsWith(QStringLiteral("id\tspmc\tsj\t\r\n1300\t商品1300\t1300.25\t\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("0001\t商品1\t1.25\t\r\n")));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<SpreadsheetFormat>("format");
        const QString xls = QStringLiteral("Excel文件(*.xls)");
        const QString xlsx = lb::xlsxFilter();
        // A name ending in .xlsx, in either case, is kept and means Xlsx even under the xls
        // filter. Otherwise the filter decides, and its extension is added unless already there.
        // For .xls that check is case sensitive: a.XLS becomes a.XLS.xls. Under the xlsx filter
        // a.xls becomes a.xls.xlsx.
        QTest::newRow("no extension") << "a" << xls << "a.xls" << SpreadsheetFormat::Xls;
        QTest::newRow(".xls kept") << "a.xls" << xls << "a.xls" << SpreadsheetFormat::Xls;
        QTest::newRow("upper case gets .xls") << "a.XLS" << xls << "a.XLS.xls" << SpreadsheetFormat::Xls;
        QTest::newRow("other extension") << "a.txt" << xls << "a.txt.xls" << SpreadsheetFormat::Xls;
        QTest::newRow(".xlsx under .xls filter") << "a.xlsx" << xls << "a.xlsx" << SpreadsheetFormat::Xlsx;
        QTest::newRow(".XLSX") << "a.XLSX" << xls << "a.XLSX" << SpreadsheetFormat::Xlsx;
        QTest::newRow("xlsx filter") << "a" << xlsx << "a.xlsx" << SpreadsheetFormat::Xlsx;
        QTest::newRow(".xls under xlsx filter") << "a.xls" << xlsx << "a.xls.xlsx" << SpreadsheetFormat::Xlsx;
    }

    void fileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(SpreadsheetFormat, format);
        const ExportTarget target = lb::exportTarget(typed, filter);
        QCOMPARE(target.path, written);
        QCOMPARE(target.format, format);
    }

    void dialogProposesTheDatedName()
    {
        QueryModel model(columnsFor(Fields));
        model.setRecords(Fields, sampleRows());
        // With no file name queued the save dialog counts as cancelled, yet it still records the
        // proposed name and the filters checked below.
        lb::ExportToSpreadsheet(QStringLiteral("商品信息"), model); // cancelled
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QDir(documents).exists())
            documents = QDir::homePath();
        QCOMPARE(dialogs_->saveDefaultName, QDir(documents).filePath(QStringLiteral("商品信息2014-07-24")));
        QCOMPARE(dialogs_->saveFilter, QStringLiteral("Excel文件(*.xls);;Excel 2007 文件(*.xlsx)"));
        QCOMPARE(dialogs_->shown, QStringList{QStringLiteral("导出xls")});
        QVERIFY(QDir(dir_->path()).isEmpty());
    }

    void clipboardHoldsTheTransferText()
    {
        // A known text first, so that a match below can only come from this export.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QueryModel model(columnsFor(Fields));
        model.setRecords(Fields, sampleRows());
        dialogs_->fileNames << dir_->filePath(QStringLiteral("clip.xls"));
        lb::ExportToSpreadsheet(QStringLiteral("x"), model);
        // Nulls and empty texts keep their tab: the second record ends in two tabs for its missing
        // xsrq, and 007 is followed by two for its empty spmc.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("spid\tspmc\tsj\tsl\txsrq\t\r\n"
                                "0042\t可口可乐\t3.5\t2\t2014-07-24 09:05:03\t\r\n"
                                "6901234567892\t面包 (大)\t10\t1.255\t\t\r\n"
                                "007\t\t-0.1\t123456789012\t2014-07-24 00:00:00\t\r\n"));
    }

    void existingFileIsReplacedOnlyAfterYes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the old file") << "old.xls" << false;
        // Here old is typed while old.xls exists, so the question must be asked about the
        // completed name, not the typed one.
        QTest::newRow("asked about the name with .xls added") << "old" << false;
        QTest::newRow("yes replaces it") << "old.xls" << true;
    }

    void existingFileIsReplacedOnlyAfterYes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, yes);
        const QString path = dir_->filePath(QStringLiteral("old.xls"));
        writeFile(path, "old contents");
        QueryModel model(columnsFor(Fields));
        model.setRecords(Fields, sampleRows());
        dialogs_->fileNames << dir_->filePath(typed);
        dialogs_->answers << yes;
        lb::ExportToSpreadsheet(QStringLiteral("x"), model);
        // Entry 0 is the save dialog, entry 1 the question. value() gives an empty string for a
        // missing entry, so a question that was not asked fails the comparison.
        QCOMPARE(dialogs_->shown.value(1), Overwrite);
        QCOMPARE(dialogs_->titles.value(1), QStringLiteral("询问"));
        if (yes) {
            QCOMPARE(dialogs_->shown.value(2), Done);
            QCOMPARE(lbtest::readXls(path).value(0).rows.size(), 4);
        } else {
            QCOMPARE(dialogs_->shown.size(), 2);
            QCOMPARE(readFile(path), QByteArray("old contents"));
        }
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xls")});
    }

    void failedWriteKeepsTheOldFileAndSaysWhy_data() { formats_data(); }
    void failedWriteKeepsTheOldFileAndSaysWhy()
    {
        QFETCH(SpreadsheetFormat, format);
        const QString folder = dir_->filePath(QStringLiteral("locked"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(format == SpreadsheetFormat::Xls ? "r.xls" : "r.xlsx");
        writeFile(path, "old contents");
        // Only the folder is locked; the mode of the old file is left alone. The failure expected
        // below therefore has to come from the export needing to create a new file in that folder.
        if (!lockFolder(folder, true))
            QSKIP("this file system cannot make a folder unwritable for root");
        QueryModel model(columnsFor(Fields));
        model.setRecords(Fields, sampleRows());
        dialogs_->fileNames << path;
        dialogs_->answers << true;
        lb::ExportToSpreadsheet(QStringLiteral("x"), model);
        // Unlock before the checks: a failing QCOMPARE returns at once, and a locked folder could
        // not be emptied when dir_ is destroyed.
        lockFolder(folder, false);
        QCOMPARE(dialogs_->shown.size(), 3);
        QVERIFY(!dialogs_->shown.contains(Done));
        QVERIFY2(dialogs_->shown[2].startsWith(QStringLiteral("数据导出失败：没有写入该位置的权限，")),
                 qPrintable(dialogs_->shown[2]));
        QVERIFY2(dialogs_->shown[2].contains(path), qPrintable(dialogs_->shown[2]));
        QCOMPARE(readFile(path), QByteArray("old contents"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    void overlongTextIsToldInChinese_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::addColumn<int>("length");
        // 70000 characters do not fit the 16-bit length of an xls string, and 40000 are more than
        // the 32767 that Excel allows in a cell.
        QTest::newRow("xls") << SpreadsheetFormat::Xls << 70000;
        QTest::newRow("xlsx") << SpreadsheetFormat::Xlsx << 40000;
    }

    void overlongTextIsToldInChinese()
    {
        QFETCH(SpreadsheetFormat, format);
        QFETCH(int, length);
        QueryModel model(columnsFor({"bz"}));
        model.setRecords({"bz"}, {{QStringLiteral("短")}, {QString(length, QLatin1Char('x'))}});
        const QString path = dir_->filePath(format == SpreadsheetFormat::Xls ? "long.xls" : "long.xlsx");
        writeFile(path, "old contents");
        dialogs_->fileNames << path;
        dialogs_->filters << filterFor(format);
        dialogs_->answers << true;
        lb::ExportToSpreadsheet(QStringLiteral("x"), model);
        const QString shown = dialogs_->shown.last();
        QVERIFY2(shown.startsWith(QStringLiteral("数据导出失败：单元格文字超过电子表格的长度限制，")), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1Char('\n')), qPrintable(shown)); // the technical reason on its own line
        QVERIFY(!dialogs_->shown.contains(Done));
        QCOMPARE(readFile(path), QByteArray("old contents"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 1);
    }

    void failedQueryWritesNothing()
    {
        lbtest::TempStore store;
        QueryModel model(columnsFor({"id", "spmc", "sj"}));
        for (int i = 0; i < 600; ++i)
            lbtest::TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES (?, 'x', 1)"), {i});
        model.load(QStringLiteral("SELECT id, spmc, sj FROM spxx"));
        // Renamed only after load() has run, so the SELECT breaks when the export goes back to the
        // table for the remaining rows.
        lbtest::TempStore::exec(QStringLiteral("ALTER TABLE spxx RENAME TO spxx_gone"));
        const QString path = dir_->filePath(QStringLiteral("q.xls"));
        writeFile(path, "old contents");
        dialogs_->fileNames << path;
        dialogs_->answers << true;
        lb::ExportToSpreadsheet(QStringLiteral("x"), model);
        QVERIFY(dialogs_->shown.last().startsWith(QStringLiteral("数据导出失败：")));
        QCOMPARE(readFile(path), QByteArray("old contents"));
    }

    void cancelledProgressWritesNothing()
    {
        QList<QList<QVariant>> rows(10000, QList<QVariant>{QStringLiteral("a"), 1});
        QueryModel model(columnsFor({"a", "b"}));
        model.setRecords({"a", "b"}, rows);
        const ExportTarget target{dir_->filePath(QStringLiteral("c.xls")), SpreadsheetFormat::Xls};
        // A callback returning false cancels the export. This counts on the callback being asked
        // at least once within the 10000 rows; the cancel reaches the caller as an exception and
        // must not leave even a partial file.
        QVERIFY_THROWS_EXCEPTION(lb::ExportCancelled, lb::writeSpreadsheet(target, model, [](qint64) { return false; }));
        QVERIFY(QDir(dir_->path()).isEmpty());
    }

private:
    // A failed open marks the test as failed, but QVERIFY returns only from this helper and the
    // caller runs on. The bytes are flushed when f goes out of scope and closes.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Root ignores mode bits: an immutable folder refuses it new files too.
    static bool lockFolder(const QString &folder, bool locked)
    {
        // Taking away the write bit stops files from being created or renamed in the folder; the
        // execute bit stays, since without it the files inside could not be opened.
        if (geteuid() != 0)
            return QFile::setPermissions(folder,
                                         locked ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // QProcess::execute() gives the exit code, or a negative value when chattr cannot be
        // started, so either failure gives false, on which the test skips itself.
        return QProcess::execute(QStringLiteral("chattr"), {locked ? QStringLiteral("+i") : QStringLiteral("-i"), folder})
               == 0;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<lbtest::ScriptedDialogs> dialogs_;
};

QTEST_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheet_export.moc"
