#include "export/xlsx_writer.h"

#include "export/export_failure.h"
#include "export/sheet_cells.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <xlsxwriter.h>

namespace lb {

namespace {

// libxlsxwriter 1.1 leaves a part's temporary file open when adding it to the zip fails
// (a full disk), which would keep the file's space taken until the program ends. Its
// files all live in `folder`, which holds none of ours at that time.
void closeFilesLeftOpenIn(const QString &folder)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(descriptors.filePath(fd)).startsWith(folder + QLatin1Char('/')))
            ::close(fd.toInt());
}

} // namespace

XlsxWriter::XlsxWriter(QIODevice &out, const QStringList &header)
    : out_(out), headerCells_(headerCells(header)), libraryFolder_(QDir::temp().filePath(QStringLiteral("export-XXXXXX"))),
      file_(libraryFolder_.filePath(QStringLiteral("export.xlsx"))), tmpdir_(libraryFolder_.path().toLocal8Bit())
{
    if (!libraryFolder_.isValid())
        throw fileFailure(libraryFolder_.path(), libraryFolder_.errorString());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.data();
    workbook_ = workbook_new_opt(file_.fileName().toLocal8Bit().constData(), &options);
    if (!workbook_)
        throw libraryFailure(QStringLiteral("workbook_new_opt"));
    text_ = workbook_add_format(workbook_);
    format_set_num_format(text_, "@");
    startSheet();
}

XlsxWriter::~XlsxWriter()
{
    if (workbook_) // never finished: the library still holds its temporary files
        closeWorkbook();
}

int XlsxWriter::closeWorkbook()
{
    const lxw_error closed = workbook_close(workbook_);
    workbook_ = nullptr;
    if (closed != LXW_NO_ERROR)
        closeFilesLeftOpenIn(libraryFolder_.path());
    return closed;
}

void XlsxWriter::check(int error) const
{
    if (error == LXW_NO_ERROR)
        return;
    const QString technical = QString::fromUtf8(lxw_strerror(lxw_error(error)));
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw cellTooLong(technical);
    throw libraryFailure(technical);
}

ActionError XlsxWriter::libraryFailure(const QString &technical) const
{
    // The library's own files all live in its folder, beside file_.
    return fileFailure(file_.fileName(), technical);
}

void XlsxWriter::checkRowData() const
{
    // The library writes the rows of a constant-memory sheet to its temporary file
    // without looking at the outcome.
    if (sheet_ && sheet_->optimize_tmpfile
        && (std::fflush(sheet_->optimize_tmpfile) != 0 || std::ferror(sheet_->optimize_tmpfile)))
        throw libraryFailure(QString::fromLocal8Bit(std::strerror(errno)));
}

void XlsxWriter::startSheet()
{
    const QByteArray name = QStringLiteral("Sheet%1").arg(++sheets_).toUtf8();
    sheet_ = workbook_add_worksheet(workbook_, name.constData());
    if (!sheet_)
        throw libraryFailure(QStringLiteral("workbook_add_worksheet"));
    rowsInSheet_ = 0;
    addRow(headerCells_);
}

void XlsxWriter::addRow(const QList<SheetCell> &cells)
{
    for (int col = 0; col < cells.size(); ++col) {
        const SheetCell &cell = cells[col];
        if (cell.kind == SheetCell::Kind::Number)
            check(worksheet_write_number(sheet_, lxw_row_t(rowsInSheet_), lxw_col_t(col), cell.number, nullptr));
        else if (cell.kind == SheetCell::Kind::Text)
            check(worksheet_write_string(sheet_, lxw_row_t(rowsInSheet_), lxw_col_t(col), utf8(cell.text), text_));
    }
    ++rowsInSheet_;
}

const char *XlsxWriter::utf8(const QString &text)
{
    // One buffer for every cell: the library copies the text it is given.
    const qsizetype room = utf8Encoder_.requiredSpace(text.size()) + 1;
    if (utf8Buffer_.size() < room)
        utf8Buffer_.resize(room);
    *utf8Encoder_.appendToBuffer(utf8Buffer_.data(), text) = '\0';
    return utf8Buffer_.constData();
}

void XlsxWriter::addRecord(const QList<SheetCell> &cells)
{
    if (rowsInSheet_ > XlsxRecordsPerSheet) {
        checkRowData();
        startSheet();
    }
    addRow(cells);
}

void XlsxWriter::finish()
{
    checkRowData();
    check(closeWorkbook());
    if (!file_.open(QIODevice::ReadOnly))
        throw fileFailure(file_);
    while (!file_.atEnd()) {
        const QByteArray chunk = file_.read(1 << 20);
        if (chunk.isEmpty())
            throw fileFailure(file_);
        if (out_.write(chunk) != chunk.size())
            throw fileFailure(out_);
    }
}

} // namespace lb
