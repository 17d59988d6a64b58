#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace lb {

enum class ImportKind;

// What becomes of a row whose key the table already holds.
enum class ExistingRows { Skip, Update };
enum class RowFate { Added, Updated, Skipped };

// Writes the accepted rows of one import, inside the importer's transaction. The
// statements depend only on the mapped fields, so each is prepared once per import.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    // values: one per field of the mapping, in its order. Throws ActionError.
    virtual RowFate write(const QList<QVariant> &values) = 0;
    // Called once after the last row, still inside the transaction.
    virtual void finish() {}
};

std::unique_ptr<TableWriter> makeTableWriter(ImportKind kind, const QStringList &fields, ExistingRows existing);

} // namespace lb
