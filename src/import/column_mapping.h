#pragma once

#include "import/import_table.h"

namespace lb {

// For each header text, the field it names (empty for none): a field's stored name or
// its caption, compared without spaces and case; each field goes to its first column.
QStringList guessMapping(const QStringList &header, const QList<ImportField> &fields);

} // namespace lb
