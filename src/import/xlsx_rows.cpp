/*
 * Reads the first sheet of an .xlsx, a zip container of XML parts, row by row. ZippedXml unpacks
 * one part in pieces and feeds them to an XML parser, with limits on size, token length and depth.
 * XlsxRows first loads the shared strings, finds the sheet and styles through the workbook, and
 * loads the styles. Its next() then walks the sheet part and turns cells into text with those
 * tables, so they must be complete before the first row is read. Damage is thrown as an
 * ActionError from whichever step meets it.
 */
#include "import/xlsx_rows.h"

#include "core/action_error.h"
#include "import/read_limits.h"
#include "import/sheet_dates.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <zip.h>

namespace lb {
namespace {

constexpr zip_int64_t kPiece = 1 << 16;

ActionError damaged()
{
    return ActionError(QStringLiteral("无法读取xlsx文件：文件已损坏或不完整，请在Excel中重新保存后再导入。"));
}

// "BC12": the column, counted from 0; -1 when the reference holds no letters. Past the
// last column the count stops at kMostColumns, which no cell may have.
int columnOf(QStringView reference)
{
    int column = 0;
    bool letters = false;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        // Letters count from 1, so that "A" and "AA" differ: for "BC", B gives 2, C gives 2 * 26 +
        // 3 = 55, and 54 is returned. The cap also keeps a long run of letters from overflowing
        // the int.
        column = std::min(column * 26 + (c.unicode() - u'A' + 1), kMostColumns + 1);
        letters = true;
    }
    return letters ? column - 1 : -1;
}

ActionError partTooLarge(const QString &name)
{
    return ActionError(
        QStringLiteral("无法读取xlsx文件：其中的“%1”解压后过大，文件已损坏或不是Excel保存的表格，没有导入任何数据。")
            .arg(name));
}

// A relationship's target as the member's name in the container.
QString partName(const QString &target)
{
    // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml"; a leading slash means the path
    // already starts at the container's root.
    return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

} // namespace

ZippedXml::ZippedXml(zip_t *archive, const QString &name, bool required, qint64 largest)
{
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, utf8.constData(), 0, &stat) != 0) {
        if (required)
            throw damaged();
        // file_ stays null, and next() then gives Invalid at once, so a caller's loop over a
        // missing optional part simply does not run.
        return;
    }
    // The declared size bounds what is read; a size past the cap is refused at once.
    size_ = (stat.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(largest) + 1)) : largest;
    // A larger declared size was cut to largest + 1 above, which fits the signed number and still
    // fails this test. A part that declares no size gets the cap itself as its bound.
    if (size_ > largest)
        throw partTooLarge(name);
    file_ = zip_fopen(archive, utf8.constData(), 0);
    if (!file_)
        throw damaged();
}

ZippedXml::~ZippedXml()
{
    if (file_)
        zip_fclose(file_);
}

// Gives the parser's next token, unpacking another piece whenever the parser runs dry. Invalid
// means the end of the document, or a part that is absent or empty; damage is thrown instead, so
// callers can end their loops on Invalid.
QXmlStreamReader::TokenType ZippedXml::next()
{
    for (;;) {
        if (xml_.atEnd() && !xml_.hasError())
            return QXmlStreamReader::Invalid;
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::EndDocument)
            return QXmlStreamReader::Invalid;
        if (token != QXmlStreamReader::Invalid) {
            // A whole token came out, so the count of bytes fed without one starts again.
            readSinceToken_ = 0;
            // No part of a workbook declares entities; one that does is built to expand.
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                throw damaged();
            depth_ += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
            if (depth_ > kDeepestXml)
                throw damaged();
            return token;
        }
        // Running out of data is the one error that more data cures; after it the parser goes on
        // where it stopped.
        if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw damaged();
        if (!file_)
            return token;
        QByteArray piece(kPiece, Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file_, piece.data(), kPiece);
        if (got < 0)
            throw damaged();
        if (got == 0) {
            // The whole member has been read: a document still open is cut short.
            if (read_ == 0)
                return QXmlStreamReader::Invalid;
            throw damaged();
        }
        read_ += got;
        readSinceToken_ += got;
        // The first test catches a part that unpacks to more than its declared size, the second a
        // single token that never ends and would pile up in the parser's memory.
        if (read_ > size_ || readSinceToken_ > kLongestXmlToken)
            throw damaged();
        piece.truncate(got);
        xml_.addData(piece);
    }
}

// The caller has just received the element's start; this reads through its matching end and joins
// the text of the elements inside. Two formatted runs "ab" and "cd" in one shared string give
// "abcd".
QString ZippedXml::elementText(qint64 line)
{
    QString text;
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            // Phonetic guides of East Asian text are not part of the cell's text.
            if (xml_.name() == u"rPh") {
                // Reads on to the guide's own end tag, counting nested elements, so the outer
                // depth is unchanged afterwards.
                for (int inner = 1; inner > 0;) {
                    const auto token = next();
                    inner += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
                    if (token == QXmlStreamReader::Invalid)
                        throw damaged();
                }
                break;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Tested before appending, so the text never grows past the limit, even when it comes
            // in many small runs.
            if (text.size() + xml_.text().size() > kLongestCell)
                throw ActionError(cellTooLong(line));
            text += xml_.text();
            break;
        case QXmlStreamReader::Invalid:
            throw damaged();
        default:
            break;
        }
    }
    return text;
}

double ZippedXml::fractionRead() const
{
    // Counts unpacked bytes handed to the parser, so it runs somewhat ahead of the rows already
    // returned.
    return size_ > 0 ? std::min(1.0, double(read_) / double(size_)) : 1.0;
}

void XlsxRows::Discard::operator()(zip_t *archive) const
{
    // Closes the archive without writing anything back to the file.
    zip_discard(archive);
}

XlsxRows::XlsxRows(const QString &path)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the container's headers on opening, so an inconsistent
    // file is refused before any part is read.
    archive_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive_) {
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN)
            throw ActionError(QStringLiteral("无法打开文件“%1”。").arg(path));
        throw damaged();
    }
    readSharedStrings();
    const Parts parts = readWorkbook();
    readStyles(parts.styles);
    sheet_ = std::make_unique<ZippedXml>(archive_.get(), parts.sheet, true, kLargestSheetPart);
}

// The first sheet as the workbook lists it and the styles, through the workbook's
// relationships; the workbook also says which date system its serials count in.
XlsxRows::Parts XlsxRows::readWorkbook()
{
    QString id;
    {
        ZippedXml workbook(archive_.get(), QStringLiteral("xl/workbook.xml"), true, kLargestOtherPart);
        // Stops at the first sheet that has an id, so the date system is taken only from a
        // workbookPr that comes before it.
        for (auto token = workbook.next(); token != QXmlStreamReader::Invalid && id.isEmpty(); token = workbook.next()) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = workbook.reader().attributes();
            if (workbook.reader().name() == u"workbookPr") {
                const QStringView date1904 = a.value(QLatin1String("date1904"));
                date1904_ = date1904 == u"1" || date1904 == u"true";
            } else if (workbook.reader().name() == u"sheet") {
                // name() leaves out the namespace prefix, so r:id matches under any prefix, while
                // sheetId is a different name and does not.
                for (const QXmlStreamAttribute &attribute : a)
                    if (attribute.name() == u"id")
                        id = attribute.value().toString();
            }
        }
    }
    // These names stand when the relationships are missing or name no matching part.
    Parts parts{QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/styles.xml")};
    ZippedXml relations(archive_.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), false, kLargestOtherPart);
    for (auto token = relations.next(); token != QXmlStreamReader::Invalid; token = relations.next()) {
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = relations.reader().attributes();
        const QString target = partName(a.value(QLatin1String("Target")).toString());
        if (a.value(QLatin1String("Id")) == id)
            parts.sheet = target;
        else if (a.value(QLatin1String("Type")).endsWith(u"/styles"))
            parts.styles = target;
    }
    return parts;
}

// Which cell styles show dates, and which show whole numbers with leading zeros (a
// code column formatted "0000" shows 42 as 0042): the number formats the file defines,
// then the cell styles (cellXfs) in order, each naming its format by id.
void XlsxRows::readStyles(const QString &name)
{
    ZippedXml styles(archive_.get(), name, false, kLargestOtherPart);
    QXmlStreamReader &xml = styles.reader();
    QHash<int, bool> customDates;
    QHash<int, int> customZeros;
    bool inCellStyles = false;
    for (auto token = styles.next(); token != QXmlStreamReader::Invalid; token = styles.next()) {
        // xf elements also stand in other lists, such as cellStyleXfs; only those inside cellXfs
        // are numbered by the cells' style attribute.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const int format = a.value(QLatin1String("numFmtId")).toInt();
        if (xml.name() == u"numFmt") {
            const QString code = a.value(QLatin1String("formatCode")).toString();
            customDates.insert(format, isDateFormatCode(code));
            // "0000" is kept as width 4; a code with any other character, such as "0.00", is not
            // padding.
            if (!code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c == u'0'; }))
                customZeros.insert(format, int(code.size()));
        } else if (xml.name() == u"cellXfs") {
            inCellStyles = true;
        } else if (inCellStyles && xml.name() == u"xf") {
            // The position in both lists is the style number a cell gives, so both must grow by
            // one for each xf. A format defined in the file takes precedence over the built-in
            // meaning of its id.
            dateStyles_ << customDates.value(format, isDateFormatId(format));
            zeroPadded_ << customZeros.value(format, 0);
        }
    }
}

void XlsxRows::readSharedStrings()
{
    ZippedXml strings(archive_.get(), QStringLiteral("xl/sharedStrings.xml"), false, kLargestOtherPart);
    // Cells refer to these strings by position, so an empty one is appended too. The 0 is passed
    // as the line because a shared string belongs to no single row.
    for (auto token = strings.next(); token != QXmlStreamReader::Invalid; token = strings.next())
        if (token == QXmlStreamReader::StartElement && strings.reader().name() == u"si")
            sharedStrings_ << strings.elementText(0);
}

bool XlsxRows::next(FileRow &row)
{
    QXmlStreamReader &xml = sheet_->reader();
    for (auto token = sheet_->next(); token != QXmlStreamReader::Invalid; token = sheet_->next()) {
        if (token != QXmlStreamReader::StartElement || xml.name() != u"row")
            continue;
        // Blank rows count as well, so a file with an endless run of them also ends here.
        if (++rowsRead_ > kMostRows)
            throw ActionError(tooManyRows());
        bool numbered = false;
        const qint64 number = xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
        // A row without a number follows the one before: after row 5 it is row 6.
        row.line = numbered ? number : lastLine_ + 1;
        lastLine_ = row.line;
        row.cells.clear();
        bool anything = false;
        for (token = sheet_->next(); !(token == QXmlStreamReader::EndElement && xml.name() == u"row");
             token = sheet_->next()) {
            if (token == QXmlStreamReader::Invalid)
                throw damaged();
            if (token != QXmlStreamReader::StartElement || xml.name() != u"c")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            const QString style = a.value(QLatin1String("s")).toString();
            const int reference = columnOf(a.value(QLatin1String("r")));
            // A cell without a reference takes the column after the last one filled.
            const qsizetype column = reference >= 0 ? reference : row.cells.size();
            // Must come before the padding below, which would otherwise add empty cells up to
            // whatever column the reference names.
            if (column >= kMostColumns)
                throw ActionError(tooManyColumns(row.line));
            QString value;
            QString inlineText;
            // Takes only the stored value or the inline text; other elements, such as a formula,
            // are passed over.
            for (token = sheet_->next(); !(token == QXmlStreamReader::EndElement && xml.name() == u"c");
                 token = sheet_->next()) {
                if (token == QXmlStreamReader::Invalid)
                    throw damaged();
                if (token == QXmlStreamReader::StartElement && xml.name() == u"v")
                    value = sheet_->elementText(row.line);
                else if (token == QXmlStreamReader::StartElement && xml.name() == u"is")
                    inlineText = sheet_->elementText(row.line);
            }
            QString text;
            if (type == u"s") {
                bool ok = false;
                // The value is a position in the shared strings; one outside the list means the
                // parts do not fit together.
                const qsizetype index = value.toLongLong(&ok);
                if (!ok || index < 0 || index >= sharedStrings_.size())
                    throw damaged();
                text = sharedStrings_.at(index);
            } else if (type == u"inlineStr") {
                text = inlineText;
            } else if (type == u"str" || type == u"e") {
                text = value;
            } else if (type == u"b") {
                text = value == u"1" ? QStringLiteral("是") : QStringLiteral("否");
            } else if (!value.isEmpty()) {
                text = numberText(value, style);
            }
            // Empty cells are left out of the file, so gaps are filled here: after A, a cell in D
            // adds two empty texts and then its own, making four.
            while (row.cells.size() < column)
                row.cells << QString();
            // A reference to a column already filled replaces that cell's text instead of shifting
            // the row.
            if (column < row.cells.size())
                row.cells[column] = text;
            else
                row.cells << text;
            anything = anything || !text.isEmpty();
        }
        // A row whose cells are all empty is not returned; the loop goes on to the next.
        if (anything)
            return true;
    }
    return false;
}

// A number cell's value: its day when its style shows a date, else the number.
QString XlsxRows::numberText(const QString &value, QStringView style) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    // A cell without a style attribute has an empty style, which toInt reads as 0, the first cell
    // style. A style past the list counts as neither date nor padded.
    if (dateStyles_.value(style.toInt())) {
        const QString day = sheetDateText(number, date1904_);
        // A serial that no day has falls through and is written as a number.
        if (!day.isEmpty())
            return day;
    }
    const int digits = zeroPadded_.value(style.toInt());
    // With width 4, 42 becomes "0042" and 12345 stays as it is; 4.5 and -3 are written as plain
    // numbers. Below 1e15 the conversion to a whole number is exact.
    if (digits > 0 && number >= 0 && number < 1e15 && number == std::floor(number))
        return QString::number(qint64(number)).rightJustified(digits, u'0');
    return sheetNumberText(number);
}

double XlsxRows::fractionRead() const
{
    return sheet_->fractionRead();
}

} // namespace lb
