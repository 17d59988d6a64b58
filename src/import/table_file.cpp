/*
 * Picks the reader for a table file by the ending of its name, and guesses a CSV file's encoding
 * and delimiter from its first bytes. The head from fileHead suits detectCsvFormat, whose result
 * openTableFile hands on to the CSV reader alone; the spreadsheet readers get just the path.
 * Numbers are turned into plain decimal text here as well.
 */
#include "import/table_file.h"

#include "core/action_error.h"
#include "import/csv_rows.h"
#include "import/xls_rows.h"
#include "import/xlsx_rows.h"

#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace lb {
namespace {

constexpr qint64 kHeadSize = 64 * 1024;

bool validUtf8(const QByteArray &head)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A character cut at the end of the head is not an error.
    qsizetype end = head.size();
    // Looks back at most three bytes for a lead byte and cuts there. A head ending in E4 BD, the
    // start of a three-byte character, loses both bytes; an ASCII byte at the end means nothing
    // was cut.
    for (qsizetype back = 1; back <= 3 && back <= head.size(); ++back) {
        const auto byte = static_cast<unsigned char>(head[head.size() - back]);
        if (byte >= 0xC0) {
            end = head.size() - back;
            break;
        }
        if (byte < 0x80)
            break;
    }
    // The decoder does its work in the conversion to QString, so this must precede hasError()
    // although the text itself is not used.
    const QString text = utf8.decode(head.left(end));
    return !utf8.hasError();
}

// Each delimiter's count in the first record, outside quotes.
char likelyDelimiter(const QByteArray &head)
{
    int counts[3] = {0, 0, 0};
    const char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (const char c : head) {
        // A doubled quote inside a quoted field flips the state twice and so leaves it unchanged.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    int best = 0;
    // Only a higher count wins, so a tie or a record without delimiters stays with the earlier
    // candidate, the comma first. "a;b;c,d" counts one comma and two semicolons and gives the
    // semicolon.
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}

} // namespace

CsvFormat detectCsvFormat(const QByteArray &head)
{
    CsvFormat format;
    const bool bom = head.startsWith("\xEF\xBB\xBF");
    // Plain ASCII and an empty head pass as UTF-8; GBK is what remains when the bytes are not
    // valid UTF-8.
    format.encoding = bom || validUtf8(head) ? TextEncoding::Utf8 : TextEncoding::Gbk;
    format.delimiter = likelyDelimiter(bom ? head.mid(3) : head);
    return format;
}

bool isCsvPath(const QString &path)
{
    // Any other ending, .txt for instance, counts as CSV; this must agree with the choice in
    // openTableFile.
    return !path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
           && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

std::unique_ptr<RowStream> openTableFile(const QString &path, const CsvFormat &format)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return std::make_unique<XlsxRows>(path);
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return std::make_unique<XlsRows>(path);
    return std::make_unique<CsvRows>(path, format);
}

QByteArray fileHead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ActionError(QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString()));
    return file.read(kHeadSize);
}

QString sheetNumberText(double number)
{
    if (!std::isfinite(number))
        return QString::number(number);
    // Fifteen digits hide binary rounding: 0.1 + 0.2 becomes 0.3.
    QString text = QString::number(number, 'g', 15);
    if (!text.contains(u'e'))
        return text;
    // Beyond the digits 'g' writes plainly: fixed notation, trailing zeros dropped.
    const int exponent = int(std::floor(std::log10(std::fabs(number))));
    // Keeps 15 significant digits: 1.5e-7 has exponent -7, so 21 decimals, trimmed to 0.00000015.
    // For 1e20 no decimals remain, and the test for a point below protects its zeros.
    text = QString::number(number, 'f', std::max(0, 14 - exponent));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace lb
