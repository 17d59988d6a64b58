/*
 * Reads records on the calling thread and writes the file on a second one, with RecordBatches
 * between them. The constructor returns once the file is open; add() then collects records and
 * hands over full batches, and finish() or abandon() ends the work. The progress callback runs on
 * the calling thread only, while written_ and cancelled_ are shared by both. QSaveFile keeps the
 * old file in place until commit().
 */
#include "export/spreadsheet_writing.h"

#include "core/action_error.h"
#include "export/export_failure.h"
#include "export/sheet_cells.h"
#include "export/xls_writer.h"
#include "export/xlsx_writer.h"

#include <QSaveFile>
#include <memory>
#include <utility>

namespace lb {

namespace {

constexpr qsizetype BatchSize = 2000;              // records between two looks at the window
constexpr std::chrono::milliseconds LookEvery(10); // while waiting for the writing thread

std::unique_ptr<SheetWriter> sheetWriter(SpreadsheetFormat format, QIODevice &out, const QStringList &header)
{
    if (format == SpreadsheetFormat::Xlsx)
        return std::make_unique<XlsxWriter>(out, header);
    return std::make_unique<XlsWriter>(out, header);
}

// The text the clipboard is given, line by line, until it grows past ClipboardLimit.
class TransferText {
public:
    void add(const QList<SheetCell> &cells)
    {
        if (!keeping_)
            return;
        for (const SheetCell &cell : cells) {
            text_ += cell.text;
            text_ += QLatin1Char('\t');
        }
        text_ += QLatin1String("\r\n");
        // Checked after each whole line; past the limit everything is dropped, so the clipboard
        // gets the complete text or none.
        if (text_.size() > ClipboardLimit) {
            keeping_ = false;
            text_ = QString();
        }
    }
    QString take() { return std::move(text_); }

private:
    QString text_;
    bool keeping_ = true;
};

} // namespace

SpreadsheetWriting::SpreadsheetWriting(const ExportTarget &target, const QStringList &header, ExportProgress progress)
    : progress_(std::move(progress))
{
    std::promise<void> opened;
    std::future<void> ready = opened.get_future();
    writer_ = std::async(std::launch::async, [this, target, header, opened = std::move(opened)]() mutable {
        return write(target, header, opened);
    });
    // Rethrows a failure to open the file or create its writer, before any record is read. Later
    // errors travel through writer_ instead.
    ready.get();
}

SpreadsheetWriting::~SpreadsheetWriting()
{
    // Still valid unless finish() took the result. The queue must be ended here, since destroying
    // the future waits for the thread.
    if (writer_.valid())
        cancel();
}

SpreadsheetWriting::Written SpreadsheetWriting::write(const ExportTarget &target, const QStringList &header,
                                                      std::promise<void> &opened)
{
    QSaveFile file(target.path);
    std::unique_ptr<SheetWriter> writer;
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw fileFailure(file);
        writer = sheetWriter(target.format, file, header);
    } catch (...) {
        opened.set_exception(std::current_exception());
        return {};
    }
    opened.set_value();
    try {
        TransferText text;
        text.add(headerCells(header));
        QList<SheetCell> cells;
        while (std::optional<RecordBatches::Batch> batch = batches_.take()) {
            for (const QList<QVariant> &record : std::as_const(*batch)) {
                cells.resize(record.size());
                for (qsizetype i = 0; i < record.size(); ++i)
                    cells[i] = sheetCell(record[i]);
                writer->addRecord(cells);
                text.add(cells);
                ++written_;
            }
        }
        // take() returns nothing after a cancel as well as after a normal close, so only this flag
        // tells them apart.
        if (cancelled_) {
            file.cancelWriting();
            return {};
        }
        writer->finish();
        // QSaveFile::commit() overlooks a failure of its own last flush and would put a cut-off
        // file in place of the old one: flushed and checked here while the partial file still
        // holds its space, so that a full disk is told as one.
        if (!file.flush() || file.error() != QFileDevice::NoError) {
            const ActionError failure = fileFailure(file);
            file.cancelWriting();
            throw failure;
        }
        // A cancel made while the workbook was being completed still counts; once committed,
        // finish() goes by inPlace and ignores it.
        if (cancelled_) {
            file.cancelWriting();
            return {};
        }
        if (!file.commit())
            throw fileFailure(file);
        return {text.take(), true};
    } catch (...) {
        batches_.end(); // the reading stops at its next batch
        throw;
    }
}

bool SpreadsheetWriting::add(const QList<QVariant> &record)
{
    batch_.append(record);
    // The 2000th record triggers the hand-over; false tells the reader to stop.
    return batch_.size() < BatchSize || handOver();
}

bool SpreadsheetWriting::handOver()
{
    // On a timeout batch_ is untouched, so it can be offered again after each look at the window.
    while (!batches_.offer(batch_, LookEvery))
        if (!look())
            return false;
    // Ended without a cancel means the writing thread failed; finish() will throw its error.
    return look() && !batches_.ended();
}

bool SpreadsheetWriting::look()
{
    if (progress_ && !progress_(written_))
        cancel();
    return !cancelled_;
}

void SpreadsheetWriting::cancel()
{
    cancelled_ = true;
    batches_.end();
}

void SpreadsheetWriting::waitForWriter()
{
    // The answer is ignored because even a cancelled thread must be waited for.
    while (writer_.wait_for(LookEvery) != std::future_status::ready)
        look();
}

QString SpreadsheetWriting::finish()
{
    // The last, partly filled batch has to go in before close(), or the writer could leave without
    // it.
    if (!cancelled_ && !batch_.isEmpty())
        handOver();
    batches_.close();
    waitForWriter();
    Written written = writer_.get();
    if (!written.inPlace)
        throw ExportCancelled{};
    return std::move(written.transferText);
}

void SpreadsheetWriting::abandon()
{
    cancel();
    // The writer's result is not fetched, so the caller's own exception remains the one reported.
    waitForWriter();
}

} // namespace lb
