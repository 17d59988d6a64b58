#pragma once

#include "import/table_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lb {

enum class ImportKind { Products, Members, Suppliers };

// A column of the table that a file's column may fill.
struct ImportField {
    QString field;
    QString caption;
    QStringList headings; // what else shops title the column, for the column guess
    QString explanation;  // a few plain words where the caption alone may mislead
    // What the mapping box offers: the caption, and the explanation in brackets.
    QString shown() const { return explanation.isEmpty() ? caption : caption + u'（' + explanation + u'）'; }
};

// What an import into one table knows: its fields, the key that tells an existing row,
// and the forms' rule for each cell (ActionError with the reason for a refused cell).
struct ImportTable {
    QString title; // the list's name as the windows say it
    QString table;
    QString key;
    QList<ImportField> fields;
    QVariant (*cellValue)(const QString &field, const QString &text);

    QString captionOf(const QString &field) const;
};

const ImportTable &importTable(ImportKind kind);

// A row with more filled cells than the header has columns throws ActionError: its
// columns cannot be trusted (a wrong delimiter, a stray quote), so the import stops.
void checkRowWidth(const FileRow &row, int headerWidth);

// No name, code or note of a shop's list is longer; a longer cell is a mistake or an attack.
constexpr int kLongestImportedText = 255;

// The stored values of a row's mapped cells, in the order of `mapping` (one field per
// file column, empty for a column left out). A refused cell (longer than
// kLongestImportedText, or against its field's rule) throws ActionError naming its column
// and the reason.
QList<QVariant> rowValues(const ImportTable &table, const QStringList &mapping, const FileRow &row);

// The mapping's fields that are set, in order; ActionError when the key is not among
// them or a field is chosen twice.
QStringList mappedFields(const ImportTable &table, const QStringList &mapping);

} // namespace lb
