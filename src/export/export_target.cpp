/*
 * Turns the save dialog's answer into a path and format, and proposes the name it starts with. The
 * typed ending is tested before the filter, and .xls is the fallback.
 */
#include "export/export_target.h"

#include "core/clock.h"

#include <QDir>
#include <QStandardPaths>

namespace lb {

QString xlsxFilter()
{
    return QStringLiteral("Excel 2007 文件(*.xlsx)");
}

QString exportFilters()
{
    return QStringLiteral("Excel文件(*.xls);;") + xlsxFilter();
}

ExportTarget exportTarget(const QString &chosenName, const QString &selectedFilter)
{
    if (chosenName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return {chosenName, SpreadsheetFormat::Xlsx};
    // Compares the filter's whole text, so the dialog must offer exactly xlsxFilter(). Here
    // "a.xls" becomes "a.xls.xlsx".
    if (selectedFilter == xlsxFilter())
        return {chosenName + QStringLiteral(".xlsx"), SpreadsheetFormat::Xlsx};
    if (chosenName.endsWith(QStringLiteral(".xls"), Qt::CaseSensitive))
        return {chosenName, SpreadsheetFormat::Xls};
    return {chosenName + QStringLiteral(".xls"), SpreadsheetFormat::Xls};
}

QString defaultExportName(const QString &prefix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder can be reported without existing; the home folder then stands in.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // A date without a time: colons are not allowed in file names.
    return QDir(folder).filePath(prefix + Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace lb
