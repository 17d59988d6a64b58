// lbpos-import-reader: reads one table file (CSV, .xls, .xlsx) for the program's import
// and writes its rows to standard output as frames. It runs apart from the program so
// that a file built to crash or exhaust a parser takes down this process alone.
//
//   lbpos-import-reader <file> <utf8|gbk> <delimiter byte>

#include "core/action_error.h"
#include "import/row_frames.h"
#include "import/table_file.h"
#include "import_reader/reader_sandbox.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {

constexpr double kProgressStep = 0.001;

void send(const QByteArray &bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t written = write(STDOUT_FILENO, bytes.constData() + at, size_t(bytes.size() - at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            std::_Exit(3); // the program has gone or stopped listening
        at += written;
    }
}

int readRows(const QString &path, const lb::CsvFormat &format)
{
    const std::unique_ptr<lb::RowStream> rows = lb::openTableFile(path, format);
    lb::lockReaderDown();
    lb::FileRow row;
    double told = 0;
    while (rows->next(row)) {
        send(lb::rowFrame(row));
        const double fraction = rows->fractionRead();
        if (fraction - told >= kProgressStep) {
            send(lb::progressFrame(fraction));
            told = fraction;
        }
    }
    send(lb::endFrame());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    close_range(3, ~0U, 0); // nothing of the program's is this process's business
    lb::limitReader();
    if (argc != 4)
        return 2;
    lb::CsvFormat format;
    format.encoding = qstrcmp(argv[2], "gbk") == 0 ? lb::TextEncoding::Gbk : lb::TextEncoding::Utf8;
    format.delimiter = char(std::atoi(argv[3]));
    // The GBK tables are loaded before the lock, which allows no new files.
    QStringDecoder("GBK").decode(QByteArrayView("\xB0\xA1"));
    try {
        return readRows(QFile::decodeName(argv[1]), format);
    } catch (const lb::ActionError &refused) {
        send(lb::refusalFrame(refused.text()));
    } catch (const std::bad_alloc &) {
        send(lb::refusalFrame(
            QStringLiteral("文件无法读取：读取它需要的内存超过了上限，文件可能已损坏，没有导入任何数据。")));
    }
    return 1;
}
