/*
 * Reads spreadsheet files back into lists of sheets whose cells are QVariants. The .xls reader
 * built on freexl walks the cells in this process; the other two run a Python script that prints
 * JSON, which sheetsFromJson() turns into the same form. The workbook stream comes through the
 * same script runner, but its bytes are returned as they are. A file that cannot be opened, or a
 * script that fails, leaves a warning and an empty result.
 */
#include "support/spreadsheet_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <freexl.h>

namespace lbtest {

QList<ReadSheet> readXls(const QString &path)
{
    const void *handle = nullptr;
    if (freexl_open(path.toLocal8Bit().constData(), &handle) != FREEXL_OK) {
        qWarning("freexl cannot open %s", qPrintable(path));
        return {};
    }
    QList<ReadSheet> sheets;
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        ReadSheet sheet;
        const char *name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        sheet.name = QString::fromUtf8(name);
        // The dimensions and cell values below are those of the active sheet, so the selection has
        // to come before them.
        freexl_select_active_worksheet(handle, s);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        for (unsigned int r = 0; r < rows; ++r) {
            QList<QVariant> row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                // An unreadable cell still takes its place in the row; otherwise the cells after
                // it would move one column to the left.
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                    row << QVariant();
                    continue;
                }
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    // Integers are widened to double, so that 3 comes back in the same type as a
                    // number read through JSON.
                    row << QVariant(double(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    row << QVariant(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // freexl hands dates and times over as text, so they share the string branch.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    row << QVariant(QString::fromUtf8(cell.value.text_value));
                    break;
                default:
                    row << QVariant();
                }
            }
            sheet.rows << row;
        }
        sheets << sheet;
    }
    freexl_close(handle);
    return sheets;
}

namespace {

// Runs a Python script on `path` and gives its standard output; empty on failure.
QByteArray runPython(const char *script, const QString &path)
{
    QProcess python;
    // With -c, sys.argv[0] is "-c" itself and the path is sys.argv[1]. As a separate argument it
    // needs no quoting.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // The wait also fails when Python did not start or is still running after two minutes; an
    // uncaught exception in the script shows as a non-zero exit code.
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning("python cannot read %s: %s", qPrintable(path), python.readAllStandardError().constData());
        return {};
    }
    return python.readAllStandardOutput();
}

// Sheets from the JSON the reading scripts print: per sheet its name and rows, each
// cell null, {"n": number} or {"s": text}.
QList<ReadSheet> sheetsFromJson(const QByteArray &json)
{
    QList<ReadSheet> sheets;
    // Empty output from a failed run does not parse, and the array of a null document is empty, so
    // the failure reaches the caller as an empty list.
    const QJsonArray all = QJsonDocument::fromJson(json).array();
    for (const QJsonValue &s : all) {
        ReadSheet sheet;
        sheet.name = s[QStringLiteral("name")].toString();
        for (const QJsonValue &r : s[QStringLiteral("rows")].toArray()) {
            QList<QVariant> row;
            for (const QJsonValue &cell : r.toArray()) {
                if (cell.isNull())
                    row << QVariant();
                else if (cell.toObject().contains(QStringLiteral("n")))
                    row << QVariant(cell[QStringLiteral("n")].toDouble());
                else
                    row << QVariant(cell[QStringLiteral("s")].toString());
            }
            sheet.rows << row;
        }
        sheets << sheet;
    }
    return sheets;
}

} // namespace

// A date cell has a type of its own in xlrd, not XL_CELL_NUMBER, so its serial number comes back
// as text, such as "45000.0".
QList<ReadSheet> readXlsWithXlrd(const QString &path)
{
    static const char script[] = R"(
import json, sys, xlrd
wb = xlrd.open_workbook(sys.argv[1])
out = []
for ws in wb.sheets():
    rows = []
    for r in range(ws.nrows):
        rows.append([None if c.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) else
                     ({"n": c.value} if c.ctype == xlrd.XL_CELL_NUMBER else {"s": str(c.value)}) for c in ws.row(r)])
    out.append({"name": ws.name, "rows": rows})
json.dump(out, sys.stdout)
)";
    return sheetsFromJson(runPython(script, path));
}

// The workbook is loaded without data_only, so a formula cell gives the formula text, such as
// "=SUM(A1:A3)", and not its result.
QList<ReadSheet> readXlsx(const QString &path)
{
    static const char script[] = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows(values_only=True):
        rows.append([None if v is None else ({"n": v} if isinstance(v, (int, float)) else {"s": str(v)}) for v in row])
    out.append({"name": ws.title, "rows": rows})
json.dump(out, sys.stdout)
)";
    return sheetsFromJson(runPython(script, path));
}

// CompDoc logs to standard output by default, which would mix messages into the stream, hence the
// null device. The bytes go out through sys.stdout.buffer because sys.stdout itself takes only
// text.
QByteArray xlsWorkbookStream(const QString &path)
{
    static const char script[] = R"(
import os, sys, xlrd.compdoc
with open(sys.argv[1], "rb") as f:
    doc = xlrd.compdoc.CompDoc(f.read(), logfile=open(os.devnull, "w"))
sys.stdout.buffer.write(doc.get_named_stream("Workbook"))
)";
    return runPython(script, path);
}

} // namespace lbtest
