// An .xls anyone may send, read as the program reads it: by the reader process, whose
// parser (libfreexl) is not ours to mend. Whatever the file does to the reader, the
// program gets rows or a Chinese text, never a crash, and no reader is left running.
#include "core/action_error.h"
#include "import/reader_process.h"
#include "input_file.h"

#include <csignal>
#include <sys/wait.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("LBPOS_IMPORT_READER"))
        qputenv("LBPOS_IMPORT_READER", LBPOS_BUILT_READER);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writtenInput(data, size, QStringLiteral("input.xls"));
    try {
        lb::ReaderProcess rows(path, {});
        lb::FileRow row;
        while (rows.next(row)) {
        }
    } catch (const lb::ActionError &) {
    }
    if (waitpid(-1, nullptr, WNOHANG) != -1)
        std::abort(); // a reader left behind
    return 0;
}
