#pragma once

#include <QString>

namespace lb {

// The name an export proposes: the prefix in the user's documents folder, followed by
// today's date (dashes only: a file name takes no colons).
QString defaultExportName(const QString &prefix);

} // namespace lb
