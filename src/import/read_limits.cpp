/*
 * Words the messages for files beyond the reading limits, taking each number from its constant so
 * that text and limit can't drift apart.
 */
#include "import/read_limits.h"

namespace lb {

QString tooManyColumns(qint64 line)
{
    return QStringLiteral("第%1行超过%2列（Excel的最后一列是XFD），文件可能已损坏，没有导入任何数据。")
        .arg(line)
        .arg(kMostColumns);
}

QString cellTooLong(qint64 line)
{
    const QString where = line > 0 ? QStringLiteral("第%1行").arg(line) : QStringLiteral("文件中");
    return QStringLiteral("%1有一格超过%2个字符（Excel一格的上限），文件可能已损坏，没有导入任何数据。")
        .arg(where)
        .arg(kLongestCell);
}

QString tooManyRows()
{
    return QStringLiteral("文件超过%1行，超出了一次导入的上限，没有导入任何数据。").arg(kMostRows);
}

} // namespace lb
