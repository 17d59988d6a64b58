/*
 * Reads a CSV file in chunks of 1 MiB and splits it into records byte by byte. next() draws bytes
 * from take(), which calls fill() when the buffer runs out, and each finished field goes through
 * addCell(), which decodes it. Delimiters are found before decoding, so a damaged character cannot
 * swallow one. Going past the limits on rows, columns or cell length ends the reading with an
 * ActionError.
 */
#include "import/csv_rows.h"

#include "core/action_error.h"
#include "import/read_limits.h"

#include <QStringDecoder>
#include <algorithm>

namespace lb {
namespace {

constexpr qint64 kChunk = 1 << 20;
// A cell's bytes before decoding: four per character at most.
constexpr qsizetype kLongestField = qsizetype(kLongestCell) * 4;

// The length of the GBK bytes that end on a whole character: a lead byte (0x81-0xFE)
// takes one more byte, or three more when GB18030's four-byte form follows.
qsizetype wholeGbkLength(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        qsizetype width = 1;
        // The bytes 41 B0 A1 B0 give 3: one for the letter, two for the pair, and the last B0
        // lacks its second byte.
        if (byte >= 0x81 && byte <= 0xFE) {
            const auto after = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            width = after >= 0x30 && after <= 0x39 ? 4 : 2;
        }
        if (i + width > bytes.size())
            return i;
        i += width;
    }
    return i;
}

ActionError notText()
{
    return ActionError(QStringLiteral("文件不是文本格式的CSV文件（含有二进制数据），请选择CSV、xls或xlsx文件。"));
}

} // namespace

CsvRows::CsvRows(const QString &path, const CsvFormat &format) : file_(path), format_(format)
{
    if (!file_.open(QIODevice::ReadOnly))
        throw ActionError(QStringLiteral("无法打开文件“%1”：%2").arg(path, file_.errorString()));
    fill();
    if (buffer_.startsWith("\xEF\xBB\xBF"))
        position_ = 3;
}

bool CsvRows::fill()
{
    // buffer_ still holds the chunk just used, so its size is added before it is replaced;
    // fractionRead() relies on this.
    consumed_ += buffer_.size();
    buffer_ = file_.read(kChunk);
    position_ = 0;
    if (buffer_.contains('\0'))
        throw notText();
    return !buffer_.isEmpty();
}

int CsvRows::take()
{
    if (position_ >= buffer_.size() && !fill())
        return -1;
    // Goes through unsigned char, since a byte 0xFF as a signed char would look like the -1 of the
    // end.
    return static_cast<unsigned char>(buffer_[position_++]);
}

QString CsvRows::decoded(const QByteArray &bytes) const
{
    if (format_.encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    const qsizetype whole = wholeGbkLength(bytes);
    QStringDecoder gbk("GBK");
    QString text = gbk.decode(QByteArrayView(bytes).first(whole));
    if (whole < bytes.size())
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

void CsvRows::addCell(FileRow &row, QByteArray &field) const
{
    if (row.cells.size() >= kMostColumns)
        throw ActionError(tooManyColumns(row.line));
    QString text = decoded(field);
    if (text.size() > kLongestCell)
        throw ActionError(cellTooLong(row.line));
    row.cells << std::move(text);
    field.clear();
}

bool CsvRows::next(FileRow &row)
{
    for (;;) {
        // A quoted field may move line_ on, so messages name the line where the record began.
        row.line = line_;
        row.cells.clear();
        QByteArray field;
        bool quoted = false;   // inside quotes
        bool anything = false; // the record holds a delimiter or a character
        int c = take();
        if (c < 0)
            return false;
        if (++records_ > kMostRows)
            throw ActionError(tooManyRows());
        for (;; c = take()) {
            // Checked while the field grows: a quote left open would otherwise gather the rest of
            // the file in memory.
            if (field.size() > kLongestField)
                throw ActionError(cellTooLong(row.line));
            if (c < 0) {
                if (quoted)
                    throw ActionError(QStringLiteral("第%1行的引号没有结束，文件可能不完整。").arg(row.line));
                break;
            }
            if (c == '\n')
                ++line_;
            if (quoted) {
                if (c != '"') {
                    field += char(c);
                    continue;
                }
                const int after = take();
                if (after == '"') {
                    field += '"';
                    continue;
                }
                // The byte after the closing quote has been taken and cannot be put back, so it is
                // handled below as an ordinary one, with a line end counted here.
                quoted = false;
                if (after < 0)
                    break;
                c = after;
                if (c == '\n')
                    ++line_;
            }
            // A quote opens a quoted field only at its start; in 5"x it stays a character.
            if (c == '"' && field.isEmpty()) {
                quoted = anything = true;
            } else if (c == format_.delimiter) {
                addCell(row, field);
                anything = true;
            } else if (c == '\n') {
                break;
            } else if (c != '\r') {
                field += char(c);
                anything = true;
            }
        }
        // A line with just a delimiter is a record of two empty cells, and "" alone is one of a
        // single empty cell; neither is blank.
        if (!anything)
            continue; // a blank line
        addCell(row, field);
        return true;
    }
}

double CsvRows::fractionRead() const
{
    const qint64 size = file_.size();
    return size > 0 ? std::min(1.0, double(consumed_ + position_) / double(size)) : 1.0;
}

} // namespace lb
