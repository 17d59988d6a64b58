/*
 * Puts a BIFF8 workbook together from raw records. The cells of the current sheet gather in
 * cells_, endSheet() wraps them and moves them to a temporary file, and finish() builds the
 * globals and joins both into the output. Text lives once in a table shared by the sheets while
 * cells hold its index, so that table, part of the globals at the front of the stream, is complete
 * only after the last record. The constructor begins the first sheet, so records may follow at
 * once; finish() comes last, and once.
 */
#include "export/xls_writer.h"

#include "export/compound_file.h"
#include "export/export_failure.h"
#include "export/sheet_cells.h"

#include <QtEndian>
#include <cstring>

namespace lb {

namespace {

constexpr int MaxColumns = 256;
constexpr int MaxRecordData = 8224;
// Positions in the format table that globals() writes: the 15 style entries take 0 to 14, so these
// two cell entries follow as 15 and 16. A change of order there changes how the cells are shown.
constexpr quint16 NumberXf = 15; // General
constexpr quint16 TextXf = 16;   // "@": an edited code stays text too
constexpr int StyleXfs = 15;

void add16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

void add32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void appendRecord(QByteArray &out, quint16 id, const QByteArray &data)
{
    add16(out, id);
    add16(out, quint16(data.size()));
    out += data;
}

bool needsWideChars(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

// With `wide` false each character keeps only its low byte, so the caller must know that none lies
// above 0xFF: é (U+00E9) fits, 宋 (U+5B8B) does not.
void addChars(QByteArray &b, const QString &s, qsizetype from, qsizetype count, bool wide)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (wide)
            add16(b, s[i].unicode());
        else
            b.append(char(s[i].unicode()));
    }
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    add16(d, 0x0600); // BIFF8
    add16(d, kind);
    add16(d, 0x0DBB);
    add16(d, 0x07CC);
    add32(d, 0);
    add32(d, 6);
    return d;
}

QByteArray font()
{
    QByteArray d;
    add16(d, 200); // 10 points
    add16(d, 0);
    add16(d, 0x7FFF);
    add16(d, 400);
    add16(d, 0);
    d.append(char(0)).append(char(0)).append(char(134)).append(char(0)); // GB2312 character set
    const QString name = QStringLiteral("宋体");
    d.append(char(name.size())).append(char(1));
    addChars(d, name, 0, name.size(), true);
    return d;
}

QByteArray xf(quint16 format, bool style)
{
    QByteArray d;
    add16(d, 0);      // font
    add16(d, format); // number format
    add16(d, style ? 0xFFF5 : 0x0001);
    d.append(char(0x20)).append(char(0)).append(char(0)).append(char(style ? 0xF4 : 0));
    add32(d, 0);
    add32(d, 0);
    add16(d, 0x20C0); // automatic pattern colours
    return d;
}

} // namespace

XlsWriter::XlsWriter(QIODevice &out, const QStringList &header) : out_(out), headerCells_(headerCells(header))
{
    // addRow() drops cells past MaxColumns without a word, so a wider header is refused here: 256
    // columns pass, 257 throw.
    if (header.size() > MaxColumns)
        throw exportFailure(QStringLiteral("查询结果超过%1列，.xls文件放不下，请改存为.xlsx文件。").arg(MaxColumns),
                            QStringLiteral("%1列").arg(header.size()));
    if (!sheets_.open())
        throw fileFailure(sheets_);
    startSheet();
}

// Texts are numbered in order of first use, and stringUses_ counts repeats too: cells A, B, A get
// 0, 1, 0, leaving two strings and three uses. The length limit is there because sharedStrings()
// writes the length in 16 bits.
quint32 XlsWriter::stringIndex(const QString &text)
{
    if (text.size() > 0xFFFF)
        throw cellTooLong(QStringLiteral("单元格文本有%1个字符，.xls文件最多65535个").arg(text.size()));
    ++stringUses_;
    auto it = stringIndex_.constFind(text);
    if (it != stringIndex_.constEnd())
        return *it;
    const quint32 index = quint32(strings_.size());
    stringIndex_.insert(text, index);
    strings_ << text;
    return index;
}

void XlsWriter::addRow(const QList<SheetCell> &cells)
{
    const quint16 row = quint16(rowsInSheet_);
    for (int col = 0; col < cells.size() && col < MaxColumns; ++col) {
        const SheetCell &cell = cells[col];
        // An empty cell leaves no record, but its row is counted all the same, so later rows keep
        // their place.
        if (cell.kind == SheetCell::Kind::Empty)
            continue;
        if (cell.kind == SheetCell::Kind::Number) {
            add16(cells_, 0x0203);
            // Row, column and format take 2 bytes each, the double 8; the text record below has a
            // 4-byte index instead, hence 10.
            add16(cells_, 14);
            add16(cells_, row);
            add16(cells_, quint16(col));
            add16(cells_, NumberXf);
            quint64 bits;
            std::memcpy(&bits, &cell.number, sizeof bits);
            char bytes[8];
            qToLittleEndian(bits, bytes);
            cells_.append(bytes, 8);
        } else {
            add16(cells_, 0x00FD);
            add16(cells_, 10);
            add16(cells_, row);
            add16(cells_, quint16(col));
            add16(cells_, TextXf);
            add32(cells_, stringIndex(cell.text));
        }
        maxColumn_ = std::max(maxColumn_, col + 1);
    }
    ++rowsInSheet_;
}

void XlsWriter::startSheet()
{
    cells_.clear();
    rowsInSheet_ = 0;
    maxColumn_ = 0;
    addRow(headerCells_);
}

void XlsWriter::addRecord(const QList<SheetCell> &cells)
{
    // The header makes the count 1, so after 65,535 records it is 65,536 and the next one opens a
    // new sheet. Row numbers thus end at 65,535, the most that 16 bits hold.
    if (rowsInSheet_ > XlsRecordsPerSheet) {
        endSheet();
        startSheet();
    }
    addRow(cells);
}

void XlsWriter::endSheet()
{
    QByteArray sheet;
    appendRecord(sheet, 0x0809, bof(0x0010));
    QByteArray dimensions;
    add32(dimensions, 0);
    add32(dimensions, quint32(rowsInSheet_));
    add16(dimensions, 0);
    add16(dimensions, quint16(maxColumn_));
    add16(dimensions, 0);
    appendRecord(sheet, 0x0200, dimensions);
    sheet += cells_;
    QByteArray window;
    add16(window, sheetSizes_.isEmpty() ? 0x06B6 : 0x00B6); // the first sheet is the one shown
    add16(window, 0);
    add16(window, 0);
    add16(window, 0x40);
    add16(window, 0);
    add16(window, 0);
    add16(window, 0);
    add32(window, 0);
    appendRecord(sheet, 0x023E, window);
    appendRecord(sheet, 0x000A, {});
    if (sheets_.write(sheet) != sheet.size())
        throw fileFailure(sheets_);
    // Added after the window options above, which take an empty list to mean the first sheet;
    // finish() turns the sizes into offsets.
    sheetSizes_ << quint32(sheet.size());
    cells_.clear();
}

QByteArray XlsWriter::sharedStrings(quint32 streamPosition) const
{
    QByteArray out;
    QByteArray body;
    quint16 id = 0x00FC; // SST, then CONTINUE records
    auto flush = [&] {
        appendRecord(out, id, body);
        body.clear();
        id = 0x003C;
    };
    // EXTSST: where the first string of each bucket starts, in the stream and in its
    // record (header included); readers that copy cells rely on it.
    const quint16 bucketSize = quint16(std::max<qsizetype>(8, (strings_.size() + 127) / 128));
    // 1,000 strings give buckets of 8, 10,000 give buckets of 79 and so 127 of them: the size
    // grows with the count to keep this index short.
    QByteArray buckets;
    add16(buckets, bucketSize);
    add32(body, stringUses_);
    add32(body, quint32(strings_.size()));
    for (qsizetype i = 0; i < strings_.size(); ++i) {
        const QString &s = strings_[i];
        const bool wide = needsWideChars(s);
        const int unit = wide ? 2 : 1;
        // A string's length and flags never split; its characters may, each part
        // of a continued string starting with the flags again.
        if (MaxRecordData - body.size() < 3 + unit)
            flush();
        // Measured after a possible flush, so that the string really begins in this record. The
        // first one has the two counts before it: their 8 bytes and the record's 4-byte header put
        // it at 12.
        if (i % bucketSize == 0) {
            const qsizetype inRecord = 4 + body.size();
            add32(buckets, streamPosition + quint32(out.size() + inRecord));
            add16(buckets, quint16(inRecord));
            add16(buckets, 0);
        }
        add16(body, quint16(s.size()));
        body.append(char(wide ? 1 : 0));
        qsizetype pos = 0;
        while (pos < s.size()) {
            // Whole characters only: one byte left is no room for a wide character, and the string
            // goes on in a new record, where the flags leave space for 8,223 narrow or 4,111 wide
            // ones.
            qsizetype room = (MaxRecordData - body.size()) / unit;
            if (room == 0) {
                flush();
                body.append(char(wide ? 1 : 0));
                room = (MaxRecordData - 1) / unit;
            }
            const qsizetype take = std::min(room, s.size() - pos);
            addChars(body, s, pos, take, wide);
            pos += take;
        }
    }
    flush();
    appendRecord(out, 0x00FF, buckets);
    return out;
}

QByteArray XlsWriter::globals(const QList<quint32> &sheetOffsets) const
{
    QByteArray g;
    appendRecord(g, 0x0809, bof(0x0005));
    QByteArray codepage;
    add16(codepage, 1200); // UTF-16
    appendRecord(g, 0x0042, codepage);
    QByteArray window;
    for (quint16 v : {0x0168, 0x001E, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258})
        add16(window, v);
    appendRecord(g, 0x003D, window);
    appendRecord(g, 0x0022, QByteArray(2, '\0')); // dates from 1900
    for (int i = 0; i < 4; ++i)                   // font 4 is never read: four fonts are the standard set
        appendRecord(g, 0x0031, font());
    for (int i = 0; i < StyleXfs; ++i)
        appendRecord(g, 0x00E0, xf(0, true));
    appendRecord(g, 0x00E0, xf(0, false));    // NumberXf
    appendRecord(g, 0x00E0, xf(0x31, false)); // TextXf
    QByteArray style;
    add16(style, 0x8000);
    style.append(char(0)).append(char(0xFF));
    appendRecord(g, 0x0293, style);
    for (int i = 0; i < sheetOffsets.size(); ++i) {
        const QString name = QStringLiteral("Sheet%1").arg(i + 1);
        QByteArray sheet;
        add32(sheet, sheetOffsets[i]);
        add16(sheet, 0);
        sheet.append(char(name.size())).append(char(0));
        addChars(sheet, name, 0, name.size(), false);
        appendRecord(g, 0x0085, sheet);
    }
    // The globals open the stream, so their size so far is the position of the string table.
    g += sharedStrings(quint32(g.size()));
    appendRecord(g, 0x000A, {});
    return g;
}

void XlsWriter::finish()
{
    endSheet();
    // The sheet positions depend on the size of the globals, which does not depend on them.
    const qsizetype globalsSize = globals(QList<quint32>(sheetSizes_.size())).size();
    // With globals of 5,000 bytes and sheets of 3,000 and 2,000, the sheets start at 5,000 and
    // 8,000.
    QList<quint32> offsets;
    quint32 at = quint32(globalsSize);
    for (quint32 size : sheetSizes_) {
        offsets << at;
        at += size;
    }
    // Bytes still in Qt's buffer may fail to be written only now, and they must be in the file
    // before it is read back.
    if (!sheets_.flush())
        throw fileFailure(sheets_);
    switch (writeCompoundFile(out_, QStringLiteral("Workbook"), globals(offsets), sheets_)) {
    case CompoundFileResult::Written:
        return;
    case CompoundFileResult::TooLarge:
        throw exportFailure(QStringLiteral("导出的数据超过.xls文件2GB的上限，请缩小查询范围或改存为.xlsx文件。"), QString());
    case CompoundFileResult::ReadFailed:
        throw fileFailure(sheets_);
    case CompoundFileResult::WriteFailed:
        throw fileFailure(out_);
    }
}

} // namespace lb
