/*
 * Stores the rows of one import: makeTableWriter gives the table's own writer if it has one, else
 * a plain one that builds its SQL once and then looks up each row's key to insert, update or leave
 * the row.
 */
#include "import/table_writer.h"

#include "import/import_table.h"
#include "store/prepared_query.h"

namespace lb {
namespace {

class PlainWriter : public TableWriter {
public:
    PlainWriter(const ImportTable &table, const QStringList &fields, ExistingRows existing)
        : existing_(existing), keyIndex_(fields.indexOf(table.key))
    {
        QStringList marks;
        QStringList assignments;
        for (const QString &field : fields) {
            marks << QStringLiteral("?");
            assignments << field + QStringLiteral(" = ?");
        }
        exists_ = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table.table, table.key);
        insert_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table.table, fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        update_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(table.table, assignments.join(QStringLiteral(", ")), table.key);
    }

    RowFate write(const QList<QVariant> &values) override
    {
        // The key must be among the mapped fields: keyIndex_ is -1 otherwise, and at() needs a
        // valid index.
        const QVariant key = values.at(keyIndex_);
        if (!PreparedQuery::run(exists_, {key}).next()) {
            PreparedQuery::run(insert_, values);
            return RowFate::Added;
        }
        if (existing_ == ExistingRows::Skip)
            return RowFate::Skipped;
        // The UPDATE has one mark per field and a last one for the key: with the fields code and
        // name it is bound to code, name, code.
        PreparedQuery::run(update_, values + QList<QVariant>{key});
        return RowFate::Updated;
    }

private:
    ExistingRows existing_;
    qsizetype keyIndex_;
    QString exists_;
    QString insert_;
    QString update_;
};

} // namespace

std::unique_ptr<TableWriter> makeTableWriter(const ImportTable &table, const QStringList &fields, ExistingRows existing)
{
    if (table.writer)
        return table.writer(fields, existing);
    return std::make_unique<PlainWriter>(table, fields, existing);
}

} // namespace lb
