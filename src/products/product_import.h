#pragma once

#include "import/import_table.h"

namespace lb {

// The product list as an import fills it: the list's columns and the costs, stock and
// discount it does not show, the bar code as the key, the product form's rules per cell.
const ImportTable &productImportTable();

} // namespace lb
