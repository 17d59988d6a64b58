/*
 * Builds ZIP archives from byte arrays in memory, and on top of that a minimal one-sheet workbook.
 * A failure ends the test program through qFatal, so callers get no result to check.
 */
#include "support/zip_writer.h"

#include <QFile>
#include <zip.h>

namespace lbtest {

void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members)
{
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file at the path held.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot create %s", qPrintable(path));
    for (const auto &[name, bytes] : members) {
        // The final 0 leaves the buffer with its QByteArray; libzip neither copies nor frees it.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0)
            qFatal("cannot add %s", qPrintable(name));
    }
    // The members' bytes are read here, while `members` still holds them.
    if (zip_close(archive) != 0)
        qFatal("cannot write %s", qPrintable(path));
}

void writeWorkbook(const QString &path, const QByteArray &sheet)
{
    writeZip(path,
             {{QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>"},
              {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

} // namespace lbtest
