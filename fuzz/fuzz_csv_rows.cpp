// A CSV file anyone may send: any bytes, in either encoding and with any delimiter, read
// to their end or refused with a text; a row never wider or a cell never longer than the
// limits, and the progress never past the whole.
#include "core/action_error.h"
#include "import/read_limits.h"
#include "import/table_file.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writtenInput(data, size, QStringLiteral("input.csv"));
    for (const lb::TextEncoding encoding : {lb::TextEncoding::Utf8, lb::TextEncoding::Gbk}) {
        lb::CsvFormat format = lb::detectCsvFormat(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        format.encoding = encoding;
        try {
            const auto rows = lb::openTableFile(path, format);
            lb::FileRow row;
            while (rows->next(row)) {
                if (row.cells.size() > lb::kMostColumns || rows->fractionRead() > 1.0)
                    std::abort();
                for (const QString &cell : row.cells)
                    if (cell.size() > lb::kLongestCell)
                        std::abort();
            }
        } catch (const lb::ActionError &) {
        }
    }
    return 0;
}
