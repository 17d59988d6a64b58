/*
 * Runs the import below its dialog, from a file on disk to rows in the store. Files come from
 * writeFile(), from openpyxl or from the program's own exports; requestFor() then detects a CSV's
 * format, reads the header and guesses the mapping. allRows() stops at the cells as read, while
 * importFile() goes on to a TempStore, whose tables are compared with the expected rows. A test
 * that imports must open its TempStore first. The tests share one temporary directory and a clock
 * that init() sets.
 */
#include "core/action_error.h"
#include "core/clock.h"
#include "core/gbk.h"
#include "core/password_hash.h"
#include "core/session.h"
#include "export/sheet_cells.h"
#include "export/spreadsheet_export.h"
#include "export/xls_writer.h"
#include "import/column_mapping.h"
#include "import/import_run.h"
#include "import/reader_process.h"
#include "members/member_import.h"
#include "members/member_list.h"
#include "members/member_top_up.h"
#include "products/product_import.h"
#include "products/product_list_model.h"
#include "store/store.h"
#include "store/summary_build.h"
#include "suppliers/supplier_list.h"
#include "suppliers/supplier_register.h"
#include "support/temp_store.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using lbtest::TempStore;

namespace {

// Returns the full path. A name used twice is overwritten, and a failure ends the run, since data
// functions call this before there is a test to fail.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
}

// An .xlsx written by openpyxl (shared strings, numbers as numbers) from rows given as
// Python literals (datetime imported), then `more` statements on wb and ws.
QString openpyxlFile(const QTemporaryDir &dir, const QString &name, const char *rows, const char *more = "")
{
    // The two texts go into the script in one arg() call, which fills both places at once, so a
    // "%2" inside the rows would be left alone. The path is passed as an argument and needs no
    // quoting for Python. Since `more` runs after the rows are in and before the save, it can
    // restyle cells that already exist.
    const QString path = dir.filePath(name);
    const QString script = QStringLiteral("import sys, datetime, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                                          "for row in %1:\n    ws.append(row)\n%2\nwb.save(sys.argv[1])\n")
                               .arg(QString::fromUtf8(rows), QString::fromUtf8(more));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // Without openpyxl no expected rows can be checked, so the run ends with Python's own message
    // instead of skipping the case.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("openpyxl failed: %s", python.readAllStandardError().constData());
    return path;
}

// Passed through test data as an int, which needs no registration with Qt.
enum class Kind { Products, Members, Suppliers };

// The switch has no default, so a compiler that checks enums can warn when a Kind is added.
// Suppliers leave it by the break and get the table at the end.
const lb::ImportTable &tableOf(Kind kind)
{
    switch (kind) {
    case Kind::Products:
        return lb::productImportTable();
    case Kind::Members:
        return lb::memberImportTable();
    case Kind::Suppliers:
        break;
    }
    return lb::supplierImportTable();
}

// The order matters: the format decides how the header is split, and the header is what the
// mapping is guessed from. A file that can't be read throws here already, before any import.
lb::ImportRequest requestFor(const QString &path, Kind kind)
{
    lb::ImportRequest request;
    request.path = path;
    // The request keeps a pointer, so the table must outlive it.
    request.table = &tableOf(kind);
    if (lb::isCsvPath(path))
        request.format = lb::detectCsvFormat(lb::fileHead(path));
    // Zero data rows are asked for, as the guess needs only the header.
    const lb::TablePreview preview = lb::readPreview(path, request.format, 0);
    request.mapping = lb::guessMapping(preview.header, request.table->fields);
    return request;
}

QStringList allRows(const QString &path)
{
    const lb::ImportRequest request = requestFor(path, Kind::Products);
    lb::ReaderProcess stream(path, request.format);
    QStringList rows;
    lb::FileRow row;
    // The same row object is filled again on each turn, so its text has to be taken before the
    // next call.
    while (stream.next(row))
        rows << QStringLiteral("%1:%2").arg(row.line).arg(row.cells.join(u'|'));
    return rows;
}

// Each refused row as "line reason".
QStringList refusedTexts(const lb::ImportOutcome &outcome)
{
    QStringList texts;
    for (const lb::RefusedRow &row : outcome.refused)
        texts << QStringLiteral("%1 %2").arg(row.line).arg(row.reason);
    return texts;
}

// An empty result means that importFile() threw no ActionError. Rows it refused are part of the
// outcome, which is dropped here.
QString importError(const lb::ImportRequest &request)
{
    try {
        lb::importFile(request);
    } catch (const lb::ActionError &e) {
        return e.text();
    }
    return {};
}

// These four headings are guessed as id, spmc, sj and lbid, in this order.
const char *kProductHeader = "商品编号,商品名称,单价,类别\n";

} // namespace

// Data functions write their files before the first of their rows is tested, so the directory
// belongs to the object and not to a single test.
class ImportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // A member imported without an entry date gets this day, 2024-03-05, so the expected rows can
    // name it.
    void init() { lb::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }

    // Files made by real writers read as the rows a person sees, codes as text.
    void filesReadAsWritten_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("rows");
        // Shared by writers of different kinds: the same table has to come out the same from a
        // workbook, from GBK and from UTF-8. The leading zeros of 00123 must survive, the comma
        // inside a name must not split it, and the number 12 must not turn into 12.0.
        const QStringList expected{QStringLiteral("1:商品编号|商品名称|单价"), QStringLiteral("2:00123|可口可乐|3.5"),
                                   QStringLiteral("3:6901|雪碧, 听装|12")};
        QTest::newRow("openpyxl xlsx") << openpyxlFile(dir, "a.xlsx",
                                                       "[['商品编号', '商品名称', '单价'], ['00123', '可口可乐', 3.5],"
                                                       " ['6901', '雪碧, 听装', 12]]")
                                       << expected;
        // Numbers in date formats read as days, with their time when they have one; the
        // serials around Excel's 1900-02-29 count as Excel shows them.
        const char *dated = "[['生日', '时刻', '自定', '数', '59', '60', '61', '引号'],"
                            " [datetime.date(1990, 2, 3), datetime.datetime(2024, 3, 5, 14, 25, 36),"
                            "  datetime.date(2023, 12, 1), 45000, 59, 60, 61, 12.5]]";
        // Column D gets no format and must stay 45000, though that would be a possible day. The
        // format of H2 holds a "d" in quotes and a locale in brackets; neither makes it a date
        // format, so 12.5 stays a number.
        const char *formats = "ws['C2'].number_format = 'yyyy/mm/dd'\n"
                              "for cell in ('E2', 'F2', 'G2'):\n    ws[cell].number_format = 'yyyy-mm-dd'\n"
                              "ws['H2'].number_format = '0.0\"d\" [$-804]_)'";
        // Serial 1 is 1900-01-01, so 31 + 28 = 59 is February 28. Excel counts a February 29 that
        // year did not have as 60, which makes March 1 number 61; from there on a plain count of
        // days would be one off.
        QTest::newRow("openpyxl dates") << openpyxlFile(dir, "dates.xlsx", dated, formats)
                                        << QStringList{QStringLiteral("1:生日|时刻|自定|数|59|60|61|引号"),
                                                       QStringLiteral("2:1990-02-03|2024-03-05 14:25:36|2023-12-01|45000|"
                                                                      "1900-02-28|1900-02-29|1900-03-01|12.5")};
        // Such a workbook counts from 1904-01-01 as day 0, and its serials are 1462 lower:
        // 1990-02-03 is stored as 31445, not 32907. A reader that missed the flag would show dates
        // four years and a day too early. A time on the full hour is still written with its
        // seconds.
        QTest::newRow("openpyxl dates from 1904")
            << openpyxlFile(dir, "mac.xlsx",
                            "[['生日', '时刻'], [datetime.date(1990, 2, 3), datetime.datetime(2024, 3, 5, 8, 0)]]",
                            "wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904")
            << QStringList{QStringLiteral("1:生日|时刻"), QStringLiteral("2:1990-02-03|2024-03-05 08:00:00")};
        // A code column formatted with zeros reads as the sheet shows it; other numbers stay.
        QTest::newRow("openpyxl codes formatted 0000")
            << openpyxlFile(dir, "codes.xlsx", "[['商品编号', '单价'], [42, 42], [123456, 3.5]]",
                            "for cell in ('A2', 'A3'):\n    ws[cell].number_format = '0000'")
            << QStringList{QStringLiteral("1:商品编号|单价"), QStringLiteral("2:0042|42"), QStringLiteral("3:123456|3.5")};
        // Lines end in CR LF here; a CR left on the last cell would break the comparison.
        QTest::newRow("GBK csv") << writeFile(dir, "gbk.csv",
                                              lb::toGbk(QStringLiteral("商品编号,商品名称,单价\r\n00123,可口可乐,3.5\r\n"
                                                                       "6901,\"雪碧, 听装\",12\r\n")))
                                 << expected;
        // A name cut inside a character by an old system's byte limit keeps the cut to itself.
        QTest::newRow("GBK csv, a character cut at a field's end")
            << writeFile(dir, "cut.csv", "id,spmc,dw\n" + lb::toGbk(QStringLiteral("A002,可")) + "\xBF,A003\nA003,x,y\n")
            << QStringList{QStringLiteral("1:id|spmc|dw"), QStringLiteral("2:A002|可\uFFFD|A003"),
                           QStringLiteral("3:A003|x|y")};
        // The mark at the start must not become part of the first heading, or 商品编号 would not be
        // recognised. The comma in the name needs no quotes, since the semicolon is the delimiter.
        QTest::newRow("UTF-8 with BOM, semicolons")
            << writeFile(dir, "bom.csv",
                         "\xEF\xBB\xBF"
                             + QStringLiteral("商品编号;商品名称;单价\n00123;可口可乐;3.5\n6901;雪碧, 听装;12\n").toUtf8())
            << expected;
        // The blank line gives no row but is counted, so the row after it is number 4. Otherwise a
        // refusal would send the user to the wrong line.
        QTest::newRow("tabs, blank line") << writeFile(dir, "tab.txt",
                                                       QStringLiteral("商品编号\t商品名称\t单价\n00123\t可口可乐\t3.5\n\n"
                                                                      "6901\t雪碧, 听装\t12\n")
                                                           .toUtf8())
                                          << QStringList{expected[0], expected[1], QStringLiteral("4:6901|雪碧, 听装|12")};
        QTest::newRow("quotes spanning lines")
            << writeFile(dir, "lines.csv",
                         QStringLiteral("id,spmc\n\"001\",\"第一行\n第二行\"\"引号\"\"\"\n002,x\n").toUtf8())
            << QStringList{QStringLiteral("1:id|spmc"), QStringLiteral("2:001|第一行\n第二行\"引号\""),
                           QStringLiteral("4:002|x")};
    }
    void filesReadAsWritten()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, rows);
        QCOMPARE(allRows(path), rows);
    }

    void encodingAndDelimiterDetected()
    {
        // Only the bytes are given, no file name. These GBK bytes are not valid UTF-8, which tells
        // the two apart.
        const lb::CsvFormat gbk = lb::detectCsvFormat(lb::toGbk(QStringLiteral("编号;名称\n")));
        QCOMPARE(gbk.encoding, lb::TextEncoding::Gbk);
        QCOMPARE(gbk.delimiter, ';');
        // The first field holds a semicolon in quotes and the third a tab. The line has two commas
        // outside quotes against one tab, so the comma is taken.
        const lb::CsvFormat utf8 = lb::detectCsvFormat(QStringLiteral("\"a;b\",编号\t名称,c\n").toUtf8());
        QCOMPARE(utf8.encoding, lb::TextEncoding::Utf8);
        QCOMPARE(utf8.delimiter, ',');
    }

    // A damaged file is told in Chinese and writes nothing, not even the rows before the damage.
    void damagedFilesWriteNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QByteArray xlsx;
        {
            // Read back whole so that half of it can be written under another name; the block
            // closes the file when done.
            QFile whole(openpyxlFile(dir, "whole.xlsx", "[['id'], ['1']]"));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            xlsx = whole.readAll();
        }
        // The cut takes away the end of the ZIP, where its directory of entries is kept.
        QTest::newRow("truncated zip") << writeFile(dir, "cut.xlsx", xlsx.left(xlsx.size() / 2))
                                       << QStringLiteral("无法读取xlsx文件：文件已损坏或不完整");
        // The length is given because the content holds a NUL: 8 bytes of heading line and 4 of
        // binary, 12 in all.
        QTest::newRow("binary named csv") << writeFile(dir, "binary.csv", QByteArray("id,spmc\n\x01\x00\x02\xff", 12))
                                          << QStringLiteral("含有二进制数据");
        QTest::newRow("row too wide") << writeFile(dir, "wide.csv", "id,spmc\n001,a\n002,b,c\n")
                                      << QStringLiteral("第3行有3列，多于标题行的2列");
        // The line told is the one where the quote opens, not the end of the file where its
        // absence is noticed.
        QTest::newRow("quote never closed")
            << writeFile(dir, "open.csv", "id,spmc\n001,a\n002,\"b\n") << QStringLiteral("第3行的引号没有结束");
        // The content would do as a CSV, but the file is read as its extension says.
        QTest::newRow("not an xls") << writeFile(dir, "text.xls", "id,spmc\n001,a\n") << QStringLiteral("无法读取xls文件");
    }
    void damagedFilesWriteNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        TempStore store;
        // Filled by hand, because requestFor() reads the header and would already throw on some of
        // these files, outside importError().
        lb::ImportRequest request;
        request.table = &lb::productImportTable();
        request.path = path;
        request.mapping = {QStringLiteral("id"), QStringLiteral("spmc")};
        QVERIFY2(importError(request).contains(message), qPrintable(importError(request)));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx")).toInt(), 0);
    }

    // Each refused row is told by its line and reason; the others are written as the forms would.
    void productRowsByTheMaintenanceRules()
    {
        // Product 0042 is there before the import, so one row of the file meets an existing
        // product.
        TempStore store;
        TempStore::addProduct(QStringLiteral("0042"), QStringLiteral("旧名"), QStringLiteral("1"));
        const QString path = writeFile(dir, "products.csv",
                                       QByteArray(kProductHeader)
                                           + "0001,面包,3.50,2\n"
                                             "0002,牛奶,abc,2\n"
                                             "0003,盐,1,15\n"
                                             ",无编号,1,1\n"
                                             "0004,金条,99999999,1\n"
                                             "0042,新名,2.5,3\n"
                                             "0005,"
                                           + QByteArray("长").repeated(256) + ",1,1\n");
        lb::ImportRequest request = requestFor(path, Kind::Products);
        // Entry i names the field that column i of the file goes to.
        QCOMPARE(request.mapping, QStringList({"id", "spmc", "sj", "lbid"}));
        bool asked = false;
        // The lambda notes that it was asked and answers yes in one expression. The second
        // argument, the progress callback, is left empty.
        lb::ImportOutcome outcome = lb::importFile(request, {}, [&](const lb::ImportOutcome &) { return asked = true; });
        QVERIFY(asked);
        // Added 1, skipped 1 and refused 5 account for all seven rows. Without a setting for
        // existing products they are left as they are, so 0042 keeps its old name and price below.
        QCOMPARE(outcome.added, 1);
        QCOMPARE(outcome.skipped, 1);
        const QStringList refused = refusedTexts(outcome);
        QCOMPARE(refused, QStringList({QStringLiteral("3 “单价”：单价必须是数字！"),
                                       QStringLiteral("4 “类别”：类别必须是1到14的整数！"),
                                       QStringLiteral("5 “商品编号”：商品编号不能为空！"),
                                       QStringLiteral("6 “单价”：金额超出范围（最大9999999.99）"),
                                       QStringLiteral("8 “商品名称”：超过255个字，请缩短后再导入")}));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT id, spmc, sj, lbid FROM spxx ORDER BY id")),
                 QStringList({"id=0001 spmc=面包 sj=3.5 lbid=2", "id=0042 spmc=旧名 sj=1 lbid=1"}));

        request.existing = lb::ExistingRows::Update;
        outcome = lb::importFile(request, {}, [](const lb::ImportOutcome &) { return true; });
        // Two, not one: 0001 was added by the first run and now exists as well.
        QCOMPARE(outcome.updated, 2);
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT id, spmc, sj, lbid FROM spxx WHERE id = '0042'")),
                 QStringList({"id=0042 spmc=新名 sj=2.5 lbid=3"}));

        // The refused rows saved as CSV come back as the same rows with their reasons.
        const QString saved = dir.filePath("refused.csv");
        // Takes the request and not the outcome, so the source file and its mapping must still be
        // as they were.
        lb::saveRefusedRows(request, saved);
        const QStringList back = allRows(saved);
        // The heading and the five refused rows.
        QCOMPARE(back.size(), 6);
        QCOMPARE(back[0], QStringLiteral("1:商品编号|商品名称|单价|类别|原行号|未导入原因"));
        // The 3 in front is the line in the saved file, the 4 near the end the line in the
        // original, where the user has to look. The cells stand unchanged before it, so the row
        // can be corrected and imported again.
        QCOMPARE(back[2], QStringLiteral("3:0003|盐|1|15|4|“类别”：类别必须是1到14的整数！"));
    }

    // A file as shops make it: their own headings, trailing blank rows (Excel's ",,,,"),
    // a long code Excel wrote in scientific notation, a refused row whose last cells the
    // writer left out.
    void aShopsOwnFile()
    {
        TempStore store;
        const QString path = writeFile(dir, "shop.csv",
                                       "条码,品名,零售价,库存\n"
                                       "6901,面包,3.5,10\n"
                                       "6.90123E+12,饮料,2,1\n"
                                       "6902,牛奶,abc\n"
                                       ",,,\n"
                                       ",,,\n");
        lb::ImportRequest request = requestFor(path, Kind::Products);
        QCOMPARE(request.mapping, QStringList({"id", "spmc", "sj", "kc"}));
        const lb::ImportOutcome outcome = lb::importFile(request, {}, [](const lb::ImportOutcome &) { return true; });
        QCOMPARE(outcome.added, 1);
        const QStringList refused = refusedTexts(outcome);
        // 6.90123E+12 keeps six digits of a longer code. Taking it as a number would store a wrong
        // code that looks right, so the row is refused and the user told how to export again.
        QCOMPARE(refused, QStringList({QStringLiteral("3 “商品编号”：商品编号“6.90123E+12”是科学计数法，原来的数字已经丢失："
                                                      "请在表格里把这一列设为文本后重新导出。"),
                                       QStringLiteral("4 “单价”：单价必须是数字！")}));
        const QString saved = dir.filePath("shop_refused.csv");
        lb::saveRefusedRows(request, saved);
        const QStringList back = allRows(saved);
        QCOMPARE(back.size(), 3);
        // The missing fourth cell is saved as an empty one. Without it the line number and the
        // reason would slip one column to the left, under the wrong headings.
        QCOMPARE(back[2], QStringLiteral("3:6902|牛奶|abc||4|“单价”：单价必须是数字！"));
    }

    // Answering No to the refused rows, or cancelling, writes nothing.
    void declinedOrCancelledWritesNothing()
    {
        TempStore store;
        QByteArray csv = kProductHeader;
        // Row i = 7 gets category 0, outside 1 to 14. One refused row is needed for the question
        // to be asked at all; the other 2499 would be written if the answer were ignored.
        for (int i = 0; i < 2500; ++i)
            csv += QByteArray::number(100000 + i) + ",品" + QByteArray::number(i) + ",1," + (i == 7 ? "0" : "1") + "\n";
        const lb::ImportRequest request = requestFor(writeFile(dir, "many.csv", csv), Kind::Products);
        QVERIFY(!lb::importFile(request, {}, [](const lb::ImportOutcome &) { return false; }).written);
        int looks = 0;
        // The first call gets true and the second false, which cancels. The count of 2 below shows
        // that the callback is not called again after that. The file has to be long enough for two
        // calls.
        QVERIFY(!lb::importFile(request, [&](double) { return ++looks < 2; }).written);
        QCOMPARE(looks, 2);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx")).toInt(), 0);
    }

    // Balances and points brought in are recorded for the history, at no operator's till.
    void memberBalancesRecordedAsImported()
    {
        TempStore store;
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        // Member 8001 starts with 100, and the top-up below brings the balance to 110. That top-up
        // is made at the till of the current operator.
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("VIP"),
                             QStringLiteral("100"), QStringLiteral("old"));
        lb::session().currentOperator = QStringLiteral("收银员");
        QVERIFY(lb::topUpMember(QStringLiteral("8001"), QStringLiteral("10"), QStringLiteral("10")).done);
        // Taken after the top-up, so a later difference could come only from the import.
        const QStringList shift = TempStore::rows(QStringLiteral("SELECT * FROM shift_record"));
        const QString path = openpyxlFile(dir, "members.xlsx",
                                          "[['会员卡号', '姓名', '余额', '积分', '密码', '生日'],"
                                          " ['8001', '张三', 150, 5, '', ''],"
                                          " ['0009', '李四', 20.5, 0, 'pw9', '1990/2/3'],"
                                          " ['0010', '王五', 0, 12, None, '1990-13-01']]");
        lb::ImportRequest request = requestFor(path, Kind::Members);
        // Needed for 8001, which would otherwise be skipped with its balance untouched.
        request.existing = lb::ExistingRows::Update;
        const lb::ImportOutcome outcome = lb::importFile(request, {}, [](const lb::ImportOutcome &) { return true; });
        QCOMPARE(outcome.added, 1);
        QCOMPARE(outcome.updated, 1);
        QCOMPARE(outcome.refused.size(), 1);
        QCOMPARE(outcome.refused[0].line, 4);
        // For an existing member the difference is recorded, not the new balance: 150 - 110 = 40.
        // For 0009 it is all of 20.5. The filter on czy leaves out the top-up made before.
        QCOMPARE(TempStore::rows(
                     QStringLiteral("SELECT hyid, je, ss, zs, ye, czy FROM czxf WHERE czy = '导入' ORDER BY hyid")),
                 QStringList(
                     {"hyid=0009 je=20.5 ss=0 zs=20.5 ye=20.5 czy=导入", "hyid=8001 je=40 ss=0 zs=40 ye=150 czy=导入"}));
        // 0009 brings 0 points and gets no record, and 0010 with its 12 was refused.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT hyid, jf, ye, czy FROM jfdf")),
                 QStringList({"hyid=8001 jf=5 ye=5 czy=导入"}));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT * FROM shift_record")), shift);
        QCOMPARE(lb::summaryDifferences(lb::Store::database()), QStringList());
        // The password of the file is stored as a hash: it must differ from the plain text and
        // still match it when checked.
        const QString hash = TempStore::scalar(QStringLiteral("SELECT mm FROM hyxx WHERE id = '0009'")).toString();
        QVERIFY(hash != QStringLiteral("pw9") && lb::checkPassword(QStringLiteral("pw9"), hash));
        // 1990/2/3 is stored with zeros and dashes. The file has no entry or expiry date, so the
        // first comes from the fixed clock and the second is the default.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT sr, jrrq, dqrq FROM hyxx WHERE id = '0009'")),
                 QStringList({"sr=1990-02-03 jrrq=2024-03-05 dqrq=2099-10-10"}));
        // An empty password cell leaves the stored password as it was.
        QVERIFY(lb::checkPassword(QStringLiteral("old"),
                                  TempStore::scalar(QStringLiteral("SELECT mm FROM hyxx WHERE id = '8001'")).toString()));
    }

    // Birthdays and entry dates in date cells are taken as the member form stores them.
    void memberDatesFromDateCells()
    {
        TempStore store;
        const QString path =
            openpyxlFile(dir, "member-dates.xlsx",
                         "[['会员卡号', '姓名', '生日', '入会日期'],"
                         " ['0011', '赵六', datetime.date(1985, 6, 7), datetime.datetime(2023, 1, 2, 10, 30)]]");
        // No question callback is passed; none is needed as long as no row is refused. The entry
        // date loses its time of 10:30, for that field is stored as a day.
        const lb::ImportOutcome outcome = lb::importFile(requestFor(path, Kind::Members));
        QVERIFY(outcome.refused.isEmpty());
        QCOMPARE(outcome.added, 1);
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT sr, jrrq FROM hyxx WHERE id = '0011'")),
                 QStringList({"sr=1985-06-07 jrrq=2023-01-02"}));
    }

    // An .xls's date cells read in the same text as an .xlsx's, past 2100 too: an exported
    // sheet of numbers whose number style is turned into one of Excel's date formats.
    void xlsDatesReadAsXlsxDates_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QList<double>>("serials");
        QTest::addColumn<QString>("cells");
        // 14 is Excel's built-in format for a date. 73110 lies after February 2100, which has no
        // 29th, and 2958465 is the last day Excel knows.
        QTest::newRow("days") << 14 << false << QList<double>{33272, 59, 60, 61, 45351, 73110, 2958465}
                              << QStringLiteral(
                                     "1991-02-03|1900-02-28|1900-02-29|1900-03-01|2024-02-29|2100-03-01|9999-12-31");
        // 22 is the built-in format for a date with time. 51936 seconds are 14*3600 + 25*60 + 36,
        // so 14:25:36. The whole serial beside it has no time part and reads as a bare day, though
        // the format would show one.
        QTest::newRow("days and times") << 22 << false << QList<double>{45356 + 51936.0 / 86400, 33272}
                                        << QStringLiteral("2024-03-05 14:25:36|1991-02-03");
        // The last two days also appear in the first case, with serials 1462 higher: 31810 + 1462
        // = 33272 and 71648 + 1462 = 73110.
        QTest::newRow("days from 1904") << 14 << true << QList<double>{1, 31810, 71648}
                                        << QStringLiteral("1904-01-02|1991-02-03|2100-03-01");
    }
    void xlsDatesReadAsXlsxDates()
    {
        QFETCH(int, format);
        QFETCH(bool, date1904);
        QFETCH(QList<double>, serials);
        QFETCH(QString, cells);
        // Two of the cases share format 14 and so this file name; Truncate clears what the earlier
        // one left. ReadWrite lets the same handle read back what the writer wrote.
        QFile file(dir.filePath(QStringLiteral("dates%1.xls").arg(format)));
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QList<lb::SheetCell> record;
        QStringList header;
        for (const double serial : serials) {
            // One row with a cell for each serial, under the headings c0, c1 and so on.
            record << lb::SheetCell{lb::SheetCell::Kind::Number, serial, QString()};
            header << QStringLiteral("c%1").arg(header.size());
        }
        lb::XlsWriter writer(file, header);
        writer.addRecord(record);
        // Finished before the bytes are read back, so that the patches below work on a complete
        // file.
        writer.finish();
        QVERIFY(file.seek(0));
        QByteArray bytes = file.readAll();
        // The General style of number cells: XF record, font 0, format 0, cell style.
        const QByteArray generalStyle("\xE0\x00\x14\x00\x00\x00\x00\x00\x01\x00", 10);
        // The pattern must be found exactly once. A second match would mean that the byte changed
        // below might belong to another style.
        const qsizetype at = bytes.indexOf(generalStyle);
        QVERIFY(at > 0 && bytes.indexOf(generalStyle, at + 1) < 0);
        // Four bytes of record id and length and two of font come before the format number. It is
        // stored low byte first, and 14 and 22 fit in that byte.
        bytes[at + 6] = char(format);
        // Record 0x0022 with 2 bytes of content says which day the dates count from. Its value
        // follows the 4 bytes of id and length, and 1 means 1904.
        const qsizetype dateMode = bytes.indexOf(QByteArray("\x22\x00\x02\x00\x00\x00", 6));
        QVERIFY(dateMode > 0);
        bytes[dateMode + 4] = char(date1904);
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        // Closed first, because the reader is another process and would not see bytes still in
        // this file's buffer.
        file.close();
        QCOMPARE(allRows(file.fileName()),
                 QStringList({QStringLiteral("1:") + header.join(u'|'), QStringLiteral("2:") + cells}));
    }

    // Every exported list reads back through the import unchanged: emptied and imported
    // again, the table holds the same rows.
    void exportsRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("extension");
        for (const char *extension : {".xls", ".xlsx"}) {
            QTest::newRow(QByteArray("products") + extension) << int(Kind::Products) << extension;
            QTest::newRow(QByteArray("members") + extension) << int(Kind::Members) << extension;
            QTest::newRow(QByteArray("suppliers") + extension) << int(Kind::Suppliers) << extension;
        }
    }
    void exportsRoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QString, extension);
        TempStore store;
        // Chosen for what an export can spoil: leading zeros, a comma, quotes and a line break in
        // a name, a code of 13 digits that must not be rounded or turned into scientific notation,
        // and a price of 0.01.
        TempStore::addProduct(QStringLiteral("000123"), QStringLiteral("可乐, 大瓶"), QStringLiteral("3.5"), true, false,
                              QStringLiteral("2.25"), 14);
        TempStore::addProduct(QStringLiteral("6901234567890"), QStringLiteral("\"引号\"\n换行"), QStringLiteral("0.01"));
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        TempStore::addMember(QStringLiteral("0008"), QStringLiteral("张三"), QStringLiteral("0138"), QStringLiteral("VIP"),
                             QStringLiteral("120.5"), QString(), false, QStringLiteral("12.5"));
        TempStore::exec(QStringLiteral("UPDATE hyxx SET sr = '1990-02-03', jrrq = '2020-01-02', dqrq = '2030-12-31'"));
        lb::addSupplier({QStringLiteral("甲公司"), QStringLiteral("李"), QStringLiteral("010-1"), QStringLiteral("北京"),
                         QStringLiteral("备注")});
        const Kind importKind = Kind(kind);
        const QString table = tableOf(importKind).table;
        // For members only the columns that are loaded for the export are compared. The password
        // column mm is not among them, so the file can't bring it back. The other two tables are
        // compared in full.
        const QString columns = importKind == Kind::Members
                                    ? QStringLiteral("id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, jf, zhje, zje")
                                    : QStringLiteral("*");
        const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns, table);
        const QStringList before = TempStore::rows(select);

        std::unique_ptr<lb::QueryModel> model;
        if (importKind == Kind::Products) {
            // search() is called on the product model itself, so the plain pointer is kept until
            // the list is filled; model then owns it.
            auto *products = new lb::ProductListModel;
            products->search(QString());
            model.reset(products);
        } else if (importKind == Kind::Members) {
            model = std::make_unique<lb::QueryModel>(lb::memberListColumns());
            model->load(QStringLiteral("SELECT id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, jf, zhje, zje FROM hyxx"));
        } else {
            model = std::make_unique<lb::QueryModel>(lb::supplierListColumns());
            model->load(lb::supplierListQuery());
        }
        const QString path = dir.filePath(QStringLiteral("list%1%2").arg(kind).arg(extension));
        lb::writeSpreadsheet({path, extension == QLatin1String(".xlsx") ? lb::SpreadsheetFormat::Xlsx
                                                                        : lb::SpreadsheetFormat::Xls},
                             *model);
        model.reset();
        // With the table empty, the rows compared below can only come from the file. Just this one
        // table is cleared, so the category VIP is still there for the member to refer to.
        TempStore::exec(QStringLiteral("DELETE FROM %1").arg(table));
        const lb::ImportOutcome outcome = lb::importFile(requestFor(path, importKind));
        QVERIFY(outcome.refused.isEmpty());
        // Both sides come from the same SELECT sorted by its first column, so the order of the
        // rows in the exported file plays no part.
        QCOMPARE(TempStore::rows(select), before);
    }
};

QTEST_MAIN(ImportTest)
#include "tst_import.moc"
