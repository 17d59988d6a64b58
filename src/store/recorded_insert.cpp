#include "store/recorded_insert.h"

#include "store/prepared_query.h"
#include "store/server_entry.h"

namespace lb {

RecordedInsert::RecordedInsert(QString table, const QStringList &columns)
    : table_(std::move(table)), columns_(ServerEntry::columnKeys(columns)),
      sql_(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
               .arg(table_, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1)))
{
}

void RecordedInsert::write(ServerEntry &entry, std::initializer_list<QVariant> values) const
{
    PreparedQuery::run(sql_, values);
    entry.addRow(table_, columns_, values);
}

} // namespace lb
