/*
 * Runs an INSERT built once in the constructor, then passes the same values to the ServerEntry, so
 * a row joins the entry only after its statement has run.
 */
#include "store/recorded_insert.h"

#include "store/prepared_query.h"
#include "store/server_entry.h"

namespace lb {

// Needs at least one column; three give "?" and two repeats, "(?, ?, ?)". sql_ reads table_, which
// must stay declared before it.
RecordedInsert::RecordedInsert(QString table, const QStringList &columns)
    : table_(std::move(table)), columns_(ServerEntry::columnKeys(columns)),
      sql_(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
               .arg(table_, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1))),
      batches_(int(columns.size()), [&](const QString &values) {
          return QStringLiteral("INSERT INTO %1 (%2) %3").arg(table_, columns.join(QStringLiteral(", ")), values);
      })
{
}

void RecordedInsert::write(ServerEntry &entry, std::initializer_list<QVariant> values) const
{
    PreparedQuery::run(sql_, values);
    entry.addRow(table_, columns_, values);
}

void RecordedInsert::writeAll(ServerEntry &entry, const QList<QVariantList> &rows) const
{
    // The << joins the row's values onto one flat list, matching the placeholders.
    batches_.run(rows.size(), [&](qsizetype row, QVariantList &values) { values << rows[row]; });
    for (const QVariantList &row : rows)
        entry.addRow(table_, columns_, row.constData(), row.size());
}

} // namespace lb
