/*
 * Joins the documents folder, a prefix and the current date from Clock into a path without a file
 * extension.
 */
#include "reports/export_name.h"

#include "core/clock.h"

#include <QDir>
#include <QStandardPaths>

namespace lb {

QString defaultExportName(const QString &prefix)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(prefix + Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace lb
