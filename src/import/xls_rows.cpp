/*
 * Reads the first sheet of an .xls file through libfreexl and hands its rows out as text. The
 * constructor opens the file and takes the sheet's size, after which next() walks the rows by
 * index and passes over blank ones. Cells become text by type, with date cells going through
 * dateCellText.
 */
#include "import/xls_rows.h"

#include "core/action_error.h"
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
    // Serial 0, so 1900-01-01 gives 1. The Julian calendar has a 1900-02-29, which gives 60, and
    // 1900-03-01 gives 61, just as Excel counts.
    static const qint64 dayZero = QDate(1899, 12, 31, julian).toJulianDay();
    const QStringList numbers = text.left(10).split(u'-');
    const QDate day = numbers.size() == 3
                          ? QDate(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), julian)
                          : QDate();
    // A bare date counts as midnight; a time after it becomes the fraction of the day, 12:00:00
    // adding 0.5.
    const QTime time = text.size() > 10 ? QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    if (!day.isValid() || !time.isValid())
        return text;
    const double serial = double(day.toJulianDay() - dayZero) + time.msecsSinceStartOfDay() / 86400000.0;
    const QString dateText = sheetDateText(serial, false);
    return dateText.isEmpty() ? text : dateText;
}

} // namespace

XlsRows::XlsRows(const QString &path)
{
    if (!QFile::exists(path))
        throw ActionError(QStringLiteral("文件“%1”不存在。").arg(path));
    // The chain stops at the first failure, so the handle is used only once the file is open.
    if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK
        || freexl_select_active_worksheet(handle_, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle_, &rows_, &columns_) != FREEXL_OK) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        if (handle_)
            freexl_close(handle_);
        handle_ = nullptr;
        throw ActionError(QStringLiteral("无法读取xls文件：文件已损坏，或不是Excel 97-2003格式。"));
    }
}

XlsRows::~XlsRows()
{
    if (handle_)
        freexl_close(handle_);
}

bool XlsRows::next(FileRow &row)
{
    while (row_ < rows_) {
        // Advanced before the cells are read, so blank rows still count in line numbers and
        // progress.
        const unsigned int r = row_++;
        row.line = r + 1;
        row.cells.clear();
        bool anything = false;
        for (unsigned short c = 0; c < columns_; ++c) {
            FreeXL_CellValue cell;
            QString text;
            if (freexl_get_cell_value(handle_, r, c, &cell) == FREEXL_OK) {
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
            anything = anything || !text.isEmpty();
            // Unreadable and empty cells are added as empty text too, which keeps every later cell
            // in its column.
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
