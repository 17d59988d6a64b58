#include "maintenance/store_compaction.h"

#include "maintenance/sqlite_file.h"

namespace lb {

QString compactStore(const QString &storePath)
{
    SqliteFile store(storePath);
    // VACUUM rewrites the store through its journal; the checkpoint moves it into the
    // file and cuts the file to its new size.
    if (!store.isOpen() || !store.exec("VACUUM") || !store.exec("PRAGMA wal_checkpoint(TRUNCATE)"))
        return store.error();
    return {};
}

} // namespace lb
