#pragma once

#include <QString>

namespace lb {

// Compacts the store file with SQLite's VACUUM on a connection of its own, once the
// program's connection is closed, so that deleted rows give their space back to the
// disk. Returns the reason on failure, empty on success.
QString compactStore(const QString &storePath);

} // namespace lb
