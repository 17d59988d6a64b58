// An .xlsx anyone may send, as raw bytes: the ZIP container and every part in it read to
// the end or refused with a text, within the readers' limits.
#include "core/action_error.h"
#include "import/read_limits.h"
#include "import/table_file.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writtenInput(data, size, QStringLiteral("input.xlsx"));
    try {
        const auto rows = lb::openTableFile(path, {});
        lb::FileRow row;
        while (rows->next(row))
            if (row.cells.size() > lb::kMostColumns || rows->fractionRead() > 1.0)
                std::abort();
    } catch (const lb::ActionError &) {
    }
    return 0;
}
