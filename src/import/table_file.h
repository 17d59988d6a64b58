#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace lb {

// How a CSV file's bytes are read: detected from its beginning, switchable by hand.
enum class TextEncoding { Utf8, Gbk };
struct CsvFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    char delimiter = ',';
};

// The encoding (a byte order mark or valid UTF-8: UTF-8, else GBK) and the delimiter
// (comma, semicolon or tab, whichever the first record holds most of outside quotes).
CsvFormat detectCsvFormat(const QByteArray &head);

// One row of a file: where a person finds it (the row number a spreadsheet shows, the
// line a CSV record starts on) and its cells as text.
struct FileRow {
    qint64 line = 0;
    QStringList cells;
};

// The rows of one table file, read one after the other without holding the file.
class RowStream {
public:
    virtual ~RowStream() = default;
    // The next row that holds anything; false after the last. A damaged file throws
    // ActionError with a Chinese text saying what is wrong and where.
    virtual bool next(FileRow &row) = 0;
    // How much of the file has been read, from 0 to 1.
    virtual double fractionRead() const = 0;
};

// .xls and .xlsx by their extension, anything else as CSV in `format`. Throws ActionError
// when the file cannot be opened or is not of its kind.
std::unique_ptr<RowStream> openTableFile(const QString &path, const CsvFormat &format);
bool isCsvPath(const QString &path);
// The beginning of a file, for detectCsvFormat. Throws ActionError.
QByteArray fileHead(const QString &path);

// A number cell of a spreadsheet as text: its 15 significant digits, never an exponent,
// so that Decimal and the forms' rules read it as a person typed it.
QString sheetNumberText(double number);

} // namespace lb
