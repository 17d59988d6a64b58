// An .xls anyone may send, read as the program reads it: by the reader process, whose
// parser (libfreexl) is not ours to mend. Whatever the file does to the reader, the
// program gets rows or a Chinese text, never a crash, and no reader is left running.
#include "core/action_error.h"
#include "import/reader_process.h"
#include "input_file.h"

#include <cerrno>
#include <csignal>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("LBPOS_IMPORT_READER"))
        qputenv("LBPOS_IMPORT_READER", LBPOS_BUILT_READER);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writtenInput(data, size, QStringLiteral("input.xls"));
    pid_t reader = -1;
    try {
        lb::ReaderProcess rows(path, {});
        reader = rows.processId();
        lb::FileRow row;
        while (rows.next(row)) {
        }
    } catch (const lb::ActionError &) {
    }
    // Its reader is gone and reaped, never a zombie or still running.
    if (reader > 0 && (kill(reader, 0) == 0 || errno != ESRCH))
        std::abort();
    return 0;
}
