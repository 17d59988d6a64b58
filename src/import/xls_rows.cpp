#include "import/xls_rows.h"

#include "core/action_error.h"
#include "import/read_limits.h"
#include "import/sheet_dates.h"

#include <QCalendar>
#include <QDate>
#include <QFile>
#include <QTime>
#include <freexl.h>

namespace lb {
namespace {

// libfreexl writes a date cell's day as if every fourth year were a leap year, right
// for Excel's 1900 but not for 2100 and later centuries; read as a day of the Julian
// calendar (that same rule) its text gives back the serial, in the 1900 date system
// whichever the workbook uses, written then as an .xlsx's date cells are.
QString dateCellText(const QString &text)
{
    static const QCalendar julian(QCalendar::System::Julian);
    static const qint64 dayZero = QDate(1899, 12, 31, julian).toJulianDay();
    const QStringList numbers = text.left(10).split(u'-');
    const QDate day =
        numbers.size() == 3 ? QDate(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), julian) : QDate();
    const QTime time = text.size() > 10 ? QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    if (!day.isValid() || !time.isValid())
        return text;
    const double serial = double(day.toJulianDay() - dayZero) + time.msecsSinceStartOfDay() / 86400000.0;
    const QString dateText = sheetDateText(serial, false);
    return dateText.isEmpty() ? text : dateText;
}

// What the Excel 97-2003 format can hold; a file declaring more is damaged or crafted.
constexpr unsigned int kXlsRows = 65536;
constexpr unsigned short kXlsColumns = 256;

} // namespace

void XlsRows::Close::operator()(const void *handle) const
{
    freexl_close(handle);
}

XlsRows::XlsRows(const QString &path)
{
    if (!QFile::exists(path))
        throw ActionError(QStringLiteral("文件“%1”不存在。").arg(path));
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    handle_.reset(handle);
    if (opened != FREEXL_OK || freexl_select_active_worksheet(handle_.get(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle_.get(), &rows_, &columns_) != FREEXL_OK)
        throw ActionError(QStringLiteral("无法读取xls文件：文件已损坏，或不是Excel 97-2003格式。"));
    if (rows_ > kXlsRows || columns_ > kXlsColumns)
        throw ActionError(
            QStringLiteral("无法读取xls文件：文件声明了%1行%2列，超过xls格式的%3行%4列，文件已损坏，没有导入任何数据。")
                .arg(rows_)
                .arg(columns_)
                .arg(kXlsRows)
                .arg(kXlsColumns));
}

bool XlsRows::next(FileRow &row)
{
    while (row_ < rows_) {
        const unsigned int r = row_++;
        row.line = r + 1;
        row.cells.clear();
        bool anything = false;
        for (unsigned short c = 0; c < columns_; ++c) {
            FreeXL_CellValue cell;
            QString text;
            if (freexl_get_cell_value(handle_.get(), r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = sheetNumberText(cell.value.double_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    text = dateCellText(QString::fromUtf8(cell.value.text_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(cell.value.text_value);
                    break;
                default:
                    break;
                }
            }
            if (text.size() > kLongestCell)
                throw ActionError(cellTooLong(row.line));
            anything = anything || !text.isEmpty();
            row.cells << text;
        }
        if (anything)
            return true;
    }
    return false;
}

double XlsRows::fractionRead() const
{
    // A sheet without rows counts as read, which also avoids dividing by zero.
    return rows_ > 0 ? double(row_) / double(rows_) : 1.0;
}

} // namespace lb
