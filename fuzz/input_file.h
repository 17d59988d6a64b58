#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// The readers open files by name: each input is written to one file in a folder of the
// run's own, named with the extension that picks its reader.
inline QString writtenInput(const uint8_t *data, size_t size, const QString &name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
