// An .xlsx's parts by themselves: the input is split at the first two NUL bytes into the
// sheet's XML, the shared strings and the styles, put into a well-formed ZIP, so that
// the fuzzing reaches the XML readers rather than stopping at the container.
#include "core/action_error.h"
#include "import/read_limits.h"
#include "import/table_file.h"

#include <QTemporaryDir>
#include <zip.h>

namespace {

void addMember(zip_t *archive, const char *name, const QByteArray &bytes)
{
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source || zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.xlsx"));
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        std::abort();
    const QByteArray workbook = "<workbook><sheets><sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>";
    addMember(archive, "xl/workbook.xml", workbook);
    addMember(archive, "xl/worksheets/sheet1.xml", parts.value(0));
    if (parts.size() > 1)
        addMember(archive, "xl/sharedStrings.xml", parts[1]);
    if (parts.size() > 2)
        addMember(archive, "xl/styles.xml", parts[2]);
    if (zip_close(archive) != 0)
        std::abort();
    try {
        const auto rows = lb::openTableFile(path, {});
        lb::FileRow row;
        while (rows->next(row))
            for (const QString &cell : row.cells)
                if (cell.size() > lb::kLongestCell || row.cells.size() > lb::kMostColumns)
                    std::abort();
    } catch (const lb::ActionError &) {
    }
    return 0;
}
