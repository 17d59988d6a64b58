/*
 * Pairs titles with fields from left to right, giving each title the first field in list order
 * that fits and is not yet taken.
 */
#include "import/column_mapping.h"

namespace lb {
namespace {

QString comparable(const QString &text)
{
    QString plain;
    for (const QChar c : text)
        if (!c.isSpace())
            plain += c.toLower();
    return plain;
}

} // namespace

QStringList guessMapping(const QStringList &header, const QList<ImportField> &fields)
{
    QStringList mapping;
    for (const QString &title : header) {
        const QString wanted = comparable(title);
        QString found;
        for (const ImportField &f : fields)
            if (!mapping.contains(f.field) && (comparable(f.field) == wanted || comparable(f.caption) == wanted)) {
                found = f.field;
                break;
            }
        // Added even when empty, so that entry i of the mapping belongs to column i.
        mapping << found;
    }
    return mapping;
}

} // namespace lb
