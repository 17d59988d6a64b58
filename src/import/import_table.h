#pragma once

#include "import/table_file.h"
#include "import/table_writer.h"
#include "ui/query_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lb {

// No name, code or note of a shop's list is longer; a longer cell is a mistake or an attack.
constexpr int kLongestImportedText = 255;

// A column of the table that a file's column may fill.
struct ImportField {
    QString field;
    QString caption;
    QStringList headings;               // what else shops title the column, for the column guess
    QString explanation;                // a few plain words where the caption alone may mislead
    int longest = kLongestImportedText; // longer for a cell that lists many codes
    // What the mapping box offers: the caption, and the explanation in brackets.
    QString shown() const { return explanation.isEmpty() ? caption : caption + u'（' + explanation + u'）'; }
};

// What an import into one table knows: its fields, the key that tells an existing row,
// and the forms' rule for each cell (ActionError with the reason for a refused cell).
// The area that owns the table fills it in (products, members, suppliers); the import
// knows no table of its own.
struct ImportTable {
    QString title; // the list's name as the windows say it
    QString table;
    QString key;
    QList<ImportField> fields;
    QVariant (*cellValue)(const QString &field, const QString &text);
    // The writer of a table whose rows need more than an insert or an update by the key;
    // none: the plain one.
    std::unique_ptr<TableWriter> (*writer)(const QStringList &fields, ExistingRows existing) = nullptr;
    // Why a row whose cells passed cannot be taken as a whole (values in the order of the
    // mapped fields), empty when it can; none: every such row is taken.
    QString (*rowRefusal)(const QStringList &fields, const QList<QVariant> &values) = nullptr;
    // The key may be left out of the mapping (the table numbers new rows itself).
    bool keyOptional = false;

    QString captionOf(const QString &field) const;
    int longestOf(const QString &field) const;
};

// The importable fields of a list: its columns by their captions, then `more`.
QList<ImportField> importFields(const QList<GridColumn> &columns, const QList<ImportField> &more);
// The headings shops' own files give the fields, beside the lists' captions.
QList<ImportField> withHeadings(QList<ImportField> fields, const QHash<QString, QStringList> &headings);
QList<ImportField> explained(QList<ImportField> fields, const QHash<QString, QString> &explanations);

// A row with more filled cells than the header has columns throws ActionError: its
// columns cannot be trusted (a wrong delimiter, a stray quote), so the import stops.
void checkRowWidth(const FileRow &row, int headerWidth);

// The stored values of a row's mapped cells, in the order of `mapping` (one field per
// file column, empty for a column left out). A refused cell (longer than
// its field's longest, or against its field's rule) throws ActionError naming its column
// and the reason; a row the table's rowRefusal refuses throws ActionError with its reason.
QList<QVariant> rowValues(const ImportTable &table, const QStringList &mapping, const FileRow &row);

// The mapping's fields that are set, in order; ActionError when the key is not among
// them (unless optional) or a field is chosen twice.
QStringList mappedFields(const ImportTable &table, const QStringList &mapping);

} // namespace lb
