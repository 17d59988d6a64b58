/*
 * Suggests which table field each column of a file belongs to, by comparing folded titles with a
 * field's name, caption and further headings.
 */
#include "import/column_mapping.h"

#include <QSet>
#include <algorithm>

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
    // Gets one entry for each title, an empty one where nothing matched, so that an index here is
    // a column number.
    QStringList mapping;
    QSet<QString> taken; // a field goes to its first column only
    for (const QString &title : header) {
        const QString wanted = comparable(title);
        QString found;
        const auto matches = [&](const ImportField &f) {
            if (comparable(f.field) == wanted || comparable(f.caption) == wanted)
                return true;
            return std::any_of(f.headings.begin(), f.headings.end(),
                               [&](const QString &heading) { return comparable(heading) == wanted; });
        };
        // Fields are tried in the given order; a second column with the same title can still go to
        // a later field that matches it.
        for (const ImportField &f : fields)
            if (!taken.contains(f.field) && matches(f)) {
                found = f.field;
                taken.insert(found);
                break;
            }
        mapping << found;
    }
    return mapping;
}

} // namespace lb
