#pragma once

#include "import/row_frames.h"
#include "import/table_file.h"

#include <functional>
#include <sys/types.h>

namespace lb {

// A table file's rows read by the reader process (lbpos-import-reader, beside the
// program or named by LBPOS_IMPORT_READER): the program itself never parses the file.
// Whatever the reader does — refuses the file, crashes, runs out of its memory or time,
// stops answering — reaches the caller as an ActionError with a Chinese text, after
// which the reader is gone; rows already given are the caller's to discard.
class ReaderProcess : public RowStream {
public:
    // Called about every 50 ms while no row has come, and with each row, with the part
    // of the file read; false cancels the reading.
    using Waiting = std::function<bool(double fractionRead)>;

    // Throws ActionError when the reader cannot be started.
    ReaderProcess(const QString &path, const CsvFormat &format, Waiting waiting = {});
    ~ReaderProcess() override;
    ReaderProcess(const ReaderProcess &) = delete;
    ReaderProcess &operator=(const ReaderProcess &) = delete;

    // False after the last row and after a cancel.
    bool next(FileRow &row) override;
    double fractionRead() const override { return fraction_; }
    bool wasCancelled() const { return cancelled_; }
    pid_t processId() const { return pid_; }

private:
    Frame nextFrame();
    [[noreturn]] void fail(const QString &why);
    // The reader's end after its output closed: why it ended without finishing.
    QString howItEnded();
    void stop();

    Waiting waiting_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    FrameBuffer frames_;
    double fraction_ = 0;
    bool cancelled_ = false;
    bool finished_ = false;
};

// Where the reader program is; empty when it cannot be found.
QString importReaderPath();

} // namespace lb
