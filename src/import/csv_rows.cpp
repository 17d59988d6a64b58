/*
 * Splits a CSV file into records with a byte-wise state machine. next() draws bytes through
 * take(), which refills the buffer when it runs out, and decodes a field once it is complete, so a
 * character cut by the end of a chunk stays whole. Position and line number carry over from call
 * to call.
 */
#include "import/csv_rows.h"

#include "core/action_error.h"

namespace lb {
namespace {

constexpr qint64 kChunk = 1 << 20;

ActionError notText()
{
    return ActionError(QStringLiteral("文件不是文本格式的CSV文件（含有二进制数据），请选择CSV、xls或xlsx文件。"));
}

} // namespace

CsvRows::CsvRows(const QString &path, const CsvFormat &format) : file_(path), format_(format), gbk_("GBK")
{
    if (!file_.open(QIODevice::ReadOnly))
        throw ActionError(QStringLiteral("无法打开文件“%1”：%2").arg(path, file_.errorString()));
    fill();
    if (buffer_.startsWith("\xEF\xBB\xBF"))
        position_ = 3;
}

bool CsvRows::fill()
{
    consumed_ += buffer_.size();
    buffer_ = file_.read(kChunk);
    position_ = 0;
    // Checked for each chunk, so the error can also come from next(), far into the file.
    if (buffer_.contains('\0'))
        throw notText();
    return !buffer_.isEmpty();
}

int CsvRows::take()
{
    if (position_ >= buffer_.size() && !fill())
        return -1;
    // Unsigned, so that a byte of 0xFF cannot be mistaken for the -1 at the end.
    return static_cast<unsigned char>(buffer_[position_++]);
}

QString CsvRows::decoded(const QByteArray &bytes)
{
    return format_.encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : gbk_.decode(bytes);
}

bool CsvRows::next(FileRow &row)
{
    for (;;) {
        // The line on which the record starts; quoted line breaks move line_ further.
        row.line = line_;
        row.cells.clear();
        QByteArray field;
        bool quoted = false;   // inside quotes
        bool anything = false; // the record holds a delimiter or a character
        int c = take();
        if (c < 0)
            return false;
        for (;; c = take()) {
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
                // One byte of look-ahead tells a doubled quote from a closing one: "a""b" gives
                // a"b.
                const int after = take();
                if (after == '"') {
                    field += '"';
                    continue;
                }
                quoted = false;
                if (after < 0)
                    break;
                // The byte after the closing quote is handled below like any other. It bypassed
                // the count at the top of the loop, hence the second one here.
                c = after;
                if (c == '\n')
                    ++line_;
            }
            // Quotes open a field only at its start; in 5"x the quote is an ordinary character.
            if (c == '"' && field.isEmpty()) {
                quoted = anything = true;
            } else if (c == format_.delimiter) {
                row.cells << decoded(field);
                field.clear();
                anything = true;
            } else if (c == '\n') {
                break;
            } else if (c != '\r') {
                field += char(c);
                anything = true;
            }
        }
        if (!anything)
            continue; // a blank line
        row.cells << decoded(field);
        return true;
    }
}

double CsvRows::fractionRead() const
{
    const qint64 size = file_.size();
    return size > 0 ? double(consumed_ + position_) / double(size) : 1.0;
}

} // namespace lb
