/*
 * Reads a table file through a ReaderProcess and turns its rows into a preview, a database import
 * or a CSV of the refused rows. importFile and saveRefusedRows both go through forEachRow, so one
 * request has its rows judged by the same cell rules in both. Import rows reach the writer while
 * the file is still being read, inside one transaction that is committed last. A cancel comes back
 * as a flag, other failures as ActionError.
 */
#include "import/import_run.h"

#include "core/action_error.h"
#include "core/program_log.h"
#include "import/reader_process.h"
#include "store/store.h"

#include <QSaveFile>
#include <algorithm>

namespace lb {
namespace {

constexpr qint64 kProgressStep = 1000; // rows between two looks at the windows

// The rows after the header, each checked: `take` gets the accepted ones' values,
// `refuse` the others' reasons.
template <typename Take, typename Refuse>
void forEachRow(const ImportRequest &request, const ImportProgress &progress, bool &cancelled, Take take, Refuse refuse)
{
    // The request must carry a table: the pointer is followed without a test.
    const ImportTable &table = *request.table;
    ReaderProcess rows(request.path, request.format, progress);
    FileRow row;
    // next() answers false for a cancel as well as for the end of the file, so wasCancelled() is
    // asked before the file is called empty.
    if (!rows.next(row)) {
        if (rows.wasCancelled()) {
            cancelled = true;
            return;
        }
        throw ActionError(QStringLiteral("文件是空的，没有可导入的数据。"));
    }
    const int headerWidth = int(row.cells.size());
    for (qint64 count = 1; rows.next(row); ++count) {
        // Stands outside the try below: a row too wide ends the whole run, where a bad cell only
        // refuses its row.
        checkRowWidth(row, headerWidth);
        // A blank row (a spreadsheet's trailing ",,,,") is no row at all, whatever the format.
        if (std::all_of(row.cells.cbegin(), row.cells.cend(), [](const QString &cell) { return cell.trimmed().isEmpty(); }))
            continue;
        // Kept outside the try so that `take` runs after it. An ActionError thrown while a row is
        // written then stops the import instead of being listed as a refused row.
        std::optional<QList<QVariant>> values;
        try {
            values = rowValues(table, request.mapping, row);
        } catch (const ActionError &refused) {
            refuse(row, refused.text());
        }
        if (values)
            take(*values);
        if (progress && count % kProgressStep == 0 && !progress(rows.fractionRead())) {
            cancelled = true;
            return;
        }
    }
    // The loop also ends when the reader's own waiting callback cancelled inside next().
    cancelled = rows.wasCancelled();
}

// The first refused rows of an import, each with its line and reason; the rest by count.
constexpr qsizetype kRefusalsLogged = 100;

// With 250 refused rows this logs 100 lines and then one line that counts the other 150.
void logRefusals(const ImportRequest &request, const ImportOutcome &outcome)
{
    for (qsizetype i = 0; i < outcome.refused.size() && i < kRefusalsLogged; ++i)
        qCInfo(lbImport).noquote() << QStringLiteral("导入“%1”第%2行未通过：%3")
                                          .arg(request.path)
                                          .arg(outcome.refused[i].line)
                                          .arg(outcome.refused[i].reason);
    if (outcome.refused.size() > kRefusalsLogged)
        qCInfo(lbImport).noquote()
            << QStringLiteral("导入“%1”：另有%2行未通过").arg(request.path).arg(outcome.refused.size() - kRefusalsLogged);
}

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A quote inside a field is doubled and the field wrapped, so 5" pipe becomes "5"" pipe".
    // Working on the encoded bytes is sound because UTF-8 never uses these ASCII values within a
    // longer character.
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

QByteArray csvLine(const QStringList &cells)
{
    QByteArrayList fields;
    for (const QString &cell : cells)
        fields << csvField(cell);
    return fields.join(',') + "\r\n";
}

} // namespace

// An empty file gives an empty header and no error here. With `rows` 0 only the header is taken,
// which is how saveRefusedRows uses it.
TablePreview readPreview(const QString &path, const CsvFormat &format, int rows, const ImportProgress &waiting)
{
    TablePreview preview;
    ReaderProcess stream(path, format, waiting);
    FileRow row;
    if (stream.next(row))
        preview.header = row.cells;
    // The size is tested first, so no row is read beyond the last one wanted; the reader is
    // stopped when `stream` goes out of scope.
    while (preview.rows.size() < rows && stream.next(row))
        preview.rows << row;
    preview.cancelled = stream.wasCancelled();
    return preview;
}

ImportOutcome importFile(const ImportRequest &request, const ImportProgress &progress, const KeepAccepted &keepAccepted)
{
    // Checks the mapping before the transaction opens and the reader starts, so a missing key or a
    // doubled field costs no reading.
    const QStringList fields = mappedFields(*request.table, request.mapping);
    ImportOutcome outcome;
    bool cancelled = false;
    // Declared before the writer, and so destroyed after it.
    Transaction transaction;
    const std::unique_ptr<TableWriter> writer = makeTableWriter(*request.table, fields, request.existing);
    forEachRow(
        request, progress, cancelled,
        [&](const QList<QVariant> &values) {
            switch (writer->write(values)) {
            case RowFate::Added:
                ++outcome.added;
                break;
            case RowFate::Updated:
                ++outcome.updated;
                break;
            case RowFate::Skipped:
                ++outcome.skipped;
                break;
            }
        },
        [&](const FileRow &row, const QString &reason) {
            outcome.refused << RefusedRow{row.line, reason};
        });
    logRefusals(request, outcome);
    // A cancelled run asks no question. Without a keepAccepted callback the accepted rows are kept
    // even when others were refused. On this way out the outcome still holds its counts, so
    // callers must look at `written` before they report them.
    if (cancelled || (!outcome.refused.isEmpty() && keepAccepted && !keepAccepted(outcome))) {
        qCInfo(lbImport).noquote() << QStringLiteral("导入“%1”：已取消，没有写入").arg(request.path);
        return outcome;
    }
    // Must come before commit(), while the transaction is still open.
    writer->finish();
    transaction.commit();
    outcome.written = true;
    qCInfo(lbImport).noquote() << QStringLiteral("导入“%1”：新增%2行，更新%3行，跳过%4行，未导入%5行")
                                      .arg(request.path)
                                      .arg(outcome.added)
                                      .arg(outcome.updated)
                                      .arg(outcome.skipped)
                                      .arg(outcome.refused.size());
    return outcome;
}

bool saveRefusedRows(const ImportRequest &request, const QString &target, const ImportProgress &progress)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an
    // exception or a cancel on the way leaves an older file untouched.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw ActionError(QStringLiteral("无法写入文件“%1”：%2").arg(target, file.errorString()));
    file.write("\xEF\xBB\xBF");
    // The file is read twice: here for the header alone, then from the start by forEachRow.
    const QStringList header = readPreview(request.path, request.format, 0, progress).header;
    file.write(csvLine(header + QStringList{QStringLiteral("原行号"), QStringLiteral("未导入原因")}));
    bool cancelled = false;
    forEachRow(
        request, progress, cancelled, [](const QList<QVariant> &) {},
        [&](const FileRow &row, const QString &reason) {
            // Files leave a row's empty last cells out: the line number and reason keep their columns.
            QStringList cells = row.cells;
            // With 5 header columns and a row of 3 cells, two empty cells are added and the line
            // number lands in column 6.
            while (cells.size() < header.size())
                cells << QString();
            file.write(csvLine(cells + QStringList{QString::number(row.line), reason}));
        });
    if (cancelled)
        return false; // the QSaveFile is discarded
    // The writes above go unchecked because commit() also fails when an earlier write did.
    if (!file.commit())
        throw ActionError(QStringLiteral("无法写入文件“%1”：%2").arg(target, file.errorString()));
    return true;
}

} // namespace lb
