#pragma once

#include "export/export_target.h"
#include "export/record_batches.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <exception>
#include <functional>
#include <future>

namespace lb {

// Called on the exporting thread every so many records, and while the file is being
// completed, with the count of records written; false cancels the export.
using ExportProgress = std::function<bool(qint64 recordsWritten)>;

// A cancelled export: nothing was written.
struct ExportCancelled : std::exception {
    const char *what() const noexcept override { return "lbpos export cancelled"; }
};

// Most characters the clipboard is given; a larger export leaves it as it was.
constexpr qsizetype ClipboardLimit = 50'000'000;

// One spreadsheet file written on a thread of its own from the records the exporting
// thread hands over. The cells, the workbook (an .xlsx is zipped at its end, the longest
// part), the transfer text and the file's rename into place all happen there, so that
// the exporting thread, the window's, only reads the records and keeps turning its event
// loop through `progress`. The file goes to a temporary name first (QSaveFile): a
// failure or a cancel leaves any old file as it was.
class SpreadsheetWriting {
public:
    // Opens the file and starts its workbook; their failure is thrown (ActionError)
    // before any record is read.
    SpreadsheetWriting(const ExportTarget &target, const QStringList &header, ExportProgress progress);
    // A file not finished is given up; waits for the writing thread.
    ~SpreadsheetWriting();
    SpreadsheetWriting(const SpreadsheetWriting &) = delete;
    SpreadsheetWriting &operator=(const SpreadsheetWriting &) = delete;

    // Takes one record; false once the export stops (cancelled, or the writing failed).
    bool add(const QList<QVariant> &record);
    // After the last record: waits for the file to be completed and put in place, and
    // returns the transfer text (a tab after every value, CR LF after every line), or a
    // null string past ClipboardLimit. Throws the writing's ActionError, or ExportCancelled
    // (a cancel once the file is in place comes too late and leaves it).
    QString finish();
    // Gives the file up (the records could not be read), waiting for the writing thread
    // to let go of it.
    void abandon();

private:
    struct Written {
        QString transferText;
        bool inPlace = false;
    };
    // On the writing thread.
    Written write(const ExportTarget &target, const QStringList &header, std::promise<void> &opened);
    bool handOver();
    // Tells `progress` how far the writing is; false once the export is cancelled.
    bool look();
    void cancel();
    // Waits for the writing thread, looking every so often.
    void waitForWriter();

    ExportProgress progress_;
    RecordBatches batches_;
    RecordBatches::Batch batch_; // records read, not yet handed over
    std::atomic<qint64> written_ = 0;
    std::atomic_bool cancelled_ = false;
    std::future<Written> writer_; // last: the thread ends before the rest goes
};

} // namespace lb
