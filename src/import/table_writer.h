#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace lb {

struct ImportTable;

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

// The table's own writer, or the plain one: a row added, or the stored one (by its key)
// updated or left.
std::unique_ptr<TableWriter> makeTableWriter(const ImportTable &table, const QStringList &fields, ExistingRows existing);

} // namespace lb
