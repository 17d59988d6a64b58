#pragma once

#include "import/import_table.h"
#include "ui/query_model.h"

namespace lb {

// The supplier register's columns: the stored fields with the captions a person reads.
QList<GridColumn> supplierListColumns();

// The supplier register as an import fills it: its columns, the name as the key, the
// register's trimming per cell.
const ImportTable &supplierImportTable();

} // namespace lb
