/*
 * Holds the rules between a file's columns and a table's fields: building the field list, checking
 * the mapping, and turning one row's text into values. mappedFields and rowValues both walk the
 * mapping in file order and pass over its empty entries, so the field names of one line up with
 * the values of the other. Refusals travel as ActionError, and the caller decides whether one
 * costs a row or the import.
 */
#include "import/import_table.h"

#include "core/action_error.h"

namespace lb {

QList<ImportField> importFields(const QList<GridColumn> &columns, const QList<ImportField> &more)
{
    QList<ImportField> fields;
    for (const GridColumn &column : columns)
        fields << ImportField{column.field, column.caption, {}, {}};
    return fields + more;
}

QList<ImportField> withHeadings(QList<ImportField> fields, const QHash<QString, QStringList> &headings)
{
    // Every field is overwritten: one that `headings` doesn't name ends up with an empty list.
    for (ImportField &f : fields)
        f.headings = headings.value(f.field);
    return fields;
}

QList<ImportField> explained(QList<ImportField> fields, const QHash<QString, QString> &explanations)
{
    for (ImportField &f : fields)
        f.explanation = explanations.value(f.field);
    return fields;
}

QString ImportTable::captionOf(const QString &field) const
{
    for (const ImportField &f : fields)
        if (f.field == field)
            return f.caption;
    // An unknown field is shown by its own name, so a message still has something to point at.
    return field;
}

int ImportTable::longestOf(const QString &field) const
{
    for (const ImportField &f : fields)
        if (f.field == field)
            return f.longest;
    return kLongestImportedText;
}

void checkRowWidth(const FileRow &row, int headerWidth)
{
    // Runs from the right, so the message names the last filled column. With 3 header columns and
    // 6 cells of which the sixth is blank and the fifth filled, it reports 5; blank extras alone
    // pass.
    for (qsizetype i = row.cells.size() - 1; i >= headerWidth; --i)
        if (!row.cells[i].trimmed().isEmpty())
            throw ActionError(QStringLiteral("第%1行有%2列，多于标题行的%3列，请检查分隔符和引号。")
                                  .arg(row.line)
                                  .arg(i + 1)
                                  .arg(headerWidth));
}

QList<QVariant> rowValues(const ImportTable &table, const QStringList &mapping, const FileRow &row)
{
    QList<QVariant> values;
    for (qsizetype i = 0; i < mapping.size(); ++i) {
        if (mapping[i].isEmpty())
            continue;
        try {
            // value() gives an empty string past the end of a short row, so cells the file left
            // out are still checked by the field's rule.
            const QString text = row.cells.value(i);
            const int longest = table.longestOf(mapping[i]);
            if (text.size() > longest)
                throw ActionError(QStringLiteral("超过%1个字，请缩短后再导入").arg(longest));
            values << table.cellValue(mapping[i], text);
        } catch (const ActionError &refused) {
            // Rethrown to put the column's caption before the reason, for the length check and the
            // field's own rule alike.
            throw ActionError(QStringLiteral("“%1”：%2").arg(table.captionOf(mapping[i]), refused.text()));
        }
    }
    if (table.rowRefusal) {
        // With the empty entries removed, fields[n] belongs to values[n], as rowRefusal expects.
        QStringList fields = mapping;
        fields.removeAll(QString());
        const QString refusal = table.rowRefusal(fields, values);
        if (!refusal.isEmpty())
            throw ActionError(refusal);
    }
    return values;
}

QStringList mappedFields(const ImportTable &table, const QStringList &mapping)
{
    QStringList fields;
    for (const QString &field : mapping) {
        if (field.isEmpty())
            continue;
        if (fields.contains(field))
            throw ActionError(QStringLiteral("“%1”对应了文件中的多列，请只选一列。").arg(table.captionOf(field)));
        fields << field;
    }
    if (!table.keyOptional && !fields.contains(table.key))
        throw ActionError(QStringLiteral("请为“%1”选择文件中的一列。").arg(table.captionOf(table.key)));
    return fields;
}

} // namespace lb
